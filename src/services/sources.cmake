set(LAYER_SOURCES
  services/AudioManager.cpp
  services/AdmobAdsManager.cpp
  services/BannerAdsManager.cpp
  services/SaveByJson.cpp
  services/Save.cpp
  services/Save_test.cpp)
