target_sources(orb_platform PRIVATE
  platform/os/Application.cpp
  platform/os/Haptics.cpp
  platform/os/ShareSheet.cpp
  platform/os/Toast.cpp
  platform/os/ToastLayer.cpp
)
