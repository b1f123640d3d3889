target_sources(orb_platform PRIVATE
  platform/input/InputSystem.cpp
  platform/input/SdlEvents.cpp
)
