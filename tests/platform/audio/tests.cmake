target_sources(orb_platform_tests PRIVATE
  platform/audio/AudioClipTest.cpp
  platform/audio/AudioSourceTest.cpp
  platform/audio/MixLimiterTest.cpp
  platform/audio/SynthTest.cpp
)
