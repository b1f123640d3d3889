target_sources(orb_platform_tests PRIVATE
  platform/ads/AdDrawTest.cpp
  platform/ads/AdLoadTest.cpp
  platform/ads/AdShowTest.cpp
)
