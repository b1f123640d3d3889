target_sources(orb_platform_tests PRIVATE
  platform/input/KeysTest.cpp
)
# Key presses are pushed through SDL's own event queue into the event pump.
target_link_libraries(orb_platform_tests PRIVATE SDL2::SDL2)
