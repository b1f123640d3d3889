# The browser backend: included only by the Emscripten build.
target_sources(orb_platform PRIVATE
  platform/web/AudioUnlock.cpp
  platform/web/BackGesture.cpp
  platform/web/BrowserOs.cpp
  platform/web/BrowserStorage.cpp
  platform/web/DeviceMotion.cpp
  platform/web/PageFeatures.cpp
  platform/web/PageScreen.cpp
  platform/web/WebOs.cpp
)
