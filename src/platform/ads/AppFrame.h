#pragma once

namespace orb {

class Engine;

/// One frame of the app's main loop, as the desktop and browser loops, the tests and the
/// benchmarks all run it: the ad network ticks and hands its notifications to the main thread
/// (also while the game is suspended, so an ad's answers and countdown go on); while a
/// full-screen ad covers the app the engine is suspended and only the pointer is routed, to the
/// ad; then the engine's frame of `seconds` real seconds.
void RunAppFrame(Engine& engine, float seconds = 1.f / 60);

}  // namespace orb
