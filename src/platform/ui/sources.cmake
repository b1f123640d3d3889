target_sources(orb_platform PRIVATE
  platform/ui/Button.cpp
  platform/ui/Canvas.cpp
  platform/ui/Image.cpp
  platform/ui/RectTransform.cpp
  platform/ui/Slider.cpp
  platform/ui/Text.cpp
  platform/ui/UiPointer.cpp
  platform/ui/UiSystem.cpp
  platform/ui/internal/Layout.cpp
  platform/ui/internal/TextCache.cpp
  platform/ui/internal/UiPainter.cpp
)
