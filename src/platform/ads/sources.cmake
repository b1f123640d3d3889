target_sources(orb_platform PRIVATE
  platform/ads/AdDrawing.cpp
  platform/ads/AdLayout.cpp
  platform/ads/AdObject.cpp
  platform/ads/AppFrame.cpp
  platform/ads/AdOverlay.cpp
  platform/ads/BannerLayer.cpp
  platform/ads/BannerView.cpp
  platform/ads/FillMode.cpp
  platform/ads/InterstitialAd.cpp
  platform/ads/LocalAdNetwork.cpp
  platform/ads/MobileAds.cpp
  platform/ads/NotificationQueue.cpp
  platform/ads/RewardedAd.cpp
)
if(EMSCRIPTEN)
  target_sources(orb_platform PRIVATE platform/ads/InlineNetwork.cpp)
else()
  target_sources(orb_platform PRIVATE platform/ads/NetworkThread.cpp)
endif()
