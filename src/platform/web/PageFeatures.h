#pragma once
#include <string>

namespace orb {

/// The browser loop's report of one drawn frame: `sceneName` is the active scene and
/// `wasmMilliseconds` the time the whole loop iteration took on the wasm side (steps and draw
/// calls, without the browser's compositing). The first call turns the page's features on
/// (device motion, the sound unlock on the first gesture) and hides the loading screen; once
/// the game leaves the start menu the back gesture goes to the game rather than away; the
/// first drawn "StartMenu" frame puts the mark "orb-first-menu-frame" on the page's timeline.
/// The last frames' times are kept for the page's benchmarks (orb_frame_stats), with what the
/// frame ran: `gameSteps` game frames, `physicsSteps` physics steps taking `physicsMilliseconds`,
/// and `awakeBodies3d` dynamic 3D bodies awake at its last step (-1 without a 3D world).
struct BrowserFrameWork {
  int gameSteps = 0;
  int physicsSteps = 0;
  double physicsMilliseconds = 0;
  int awakeBodies3d = -1;
};
void NoteBrowserFrame(const std::string& sceneName, double wasmMilliseconds, const BrowserFrameWork& work);

}  // namespace orb
