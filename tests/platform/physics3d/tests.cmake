target_sources(orb_platform_tests PRIVATE
  platform/physics3d/Physics3DBodyTest.cpp
  platform/physics3d/Physics3DContactTest.cpp
  platform/physics3d/Physics3DSleepTest.cpp
)
