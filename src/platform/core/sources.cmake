target_sources(orb_platform PRIVATE
  platform/core/Behaviour.cpp
  platform/core/Engine.cpp
  platform/core/Log.cpp
  platform/core/Object.cpp
  platform/core/RegularFile.cpp
  platform/core/SdlPlatform.cpp
  platform/core/Task.cpp
)
