target_sources(orb_platform_tests PRIVATE
  platform/render/CameraTest.cpp
)
