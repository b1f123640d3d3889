#pragma once
#include <string>

namespace orb {

/// The per-app writable folder of this user (SDL's pref path), or empty when there is none.
std::string DefaultDataFolder();

/// Why no window can be shown, or empty when a real display is there. SDL falls back to its
/// offscreen or dummy video driver when there is no display; a window there would be invisible.
std::string WindowDisplayProblem();

/// Shuts every SDL subsystem down at exit.
void ShutdownPlatform();

}  // namespace orb
