target_sources(orb_platform PRIVATE
  platform/os/Application.cpp
  platform/os/Haptics.cpp
  platform/os/HeadlessOs.cpp
  platform/os/ShareSheet.cpp
  platform/os/Toast.cpp
  platform/os/ToastLayer.cpp
)
# The page's backend is web/WebOs.cpp.
if(NOT EMSCRIPTEN)
  target_sources(orb_platform PRIVATE platform/os/DesktopOs.cpp)
endif()
