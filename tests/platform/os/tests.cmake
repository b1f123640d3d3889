target_sources(orb_platform_tests PRIVATE
  platform/os/OsTest.cpp
  platform/os/ToastLayerTest.cpp
)
# The clipboard and the toast drawing are checked through SDL itself.
target_link_libraries(orb_platform_tests PRIVATE SDL2::SDL2)
