target_sources(orb_platform_tests PRIVATE
  platform/core/EngineTest.cpp
  platform/core/LogTest.cpp
  platform/core/TaskTest.cpp
  platform/core/TransformTest.cpp
)
