target_sources(orb_services PRIVATE
  services/AdmobAdsManager.cpp
  services/AudioManager.cpp
  services/BannerAdsManager.cpp
  services/Save.cpp
  services/SaveByJson.cpp
  services/Save_test.cpp
)
