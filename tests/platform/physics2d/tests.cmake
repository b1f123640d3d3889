target_sources(orb_platform_tests PRIVATE
  platform/physics2d/Physics2DBodyTest.cpp
  platform/physics2d/Physics2DContactTest.cpp
)
