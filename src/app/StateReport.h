#pragma once
#include <string>

namespace orb {

class Engine;

/// One JSON line describing the run: the scene, time, the board, the stored data, the overlay's
/// named objects, and what happened since the last report (sounds, log lines, opened addresses,
/// share requests, ads shown). Fields whose owners are not in the scene are left out.
std::string BuildStateJson(Engine& engine);

}  // namespace orb
