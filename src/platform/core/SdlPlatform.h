#pragma once
#include <string>

namespace orb {

/// The per-app writable folder of this user (SDL's pref path), or empty when there is none.
std::string DefaultDataFolder();

/// Shuts every SDL subsystem down at exit.
void ShutdownPlatform();

}  // namespace orb
