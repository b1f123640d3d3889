target_sources(orb_platform_tests PRIVATE
  platform/ads/AdLoadTest.cpp
)
