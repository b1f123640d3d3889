target_sources(orb_platform_tests PRIVATE
  platform/ui/LayoutTest.cpp
  platform/ui/PointerRoutingTest.cpp
  platform/ui/SliderTest.cpp
  platform/ui/TextCacheTest.cpp
  platform/ui/UiDrawTest.cpp
  platform/ui/UiPictureTest.cpp
)
