#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace orb {

class Engine;
class GameManager;

/// The check mode: after every frame, verifies the invariants a long run must keep (among them
/// that every item's centre lies between the walls and above the floor), and collects a line for
/// every breach.
class FrameChecker {
 public:
  /// Checks the frame that just ran; returns the breaches found in it (empty when sound).
  std::vector<std::string> Check(Engine& engine);
  /// Breaches found so far.
  std::int64_t breaches() const { return breaches_; }

  /// The highest item centre may sink below the floor's top by this much (a merge push can
  /// overlap the floor for a step before the solver pushes the item out).
  static constexpr float kFloorTolerance = 0.5f;

 private:
  void CheckBoard(Engine& engine, GameManager& gm, std::vector<std::string>& out);
  void CheckPools(Engine& engine, GameManager& gm, std::vector<std::string>& out);

  // The play scene being watched; a restart makes a new manager, perhaps at the same address.
  Ref<GameManager> manager_;
  int lastScore_ = 0;
  std::size_t lastBurstPool_ = 0;
  std::int64_t breaches_ = 0;
};

}  // namespace orb
