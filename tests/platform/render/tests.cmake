target_sources(orb_platform_tests PRIVATE
  platform/render/CameraTest.cpp
  platform/render/ClipQuadsTest.cpp
  platform/render/DrawTest.cpp
  platform/render/GlesPathTest.cpp
  platform/render/SphereModelTest.cpp
  platform/render/ParticleBurstTest.cpp
)
