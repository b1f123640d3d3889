#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Color.h"

namespace orb {

class SpriteRenderer;

/// An orb on the board as the drop guide sees it: centre and radius, world units.
struct BoardOrb {
  Vec2 centre;
  float radius = 0;
};

/// The centre height at which an orb of `radius`, let go at `from` and falling straight down,
/// first touches one of `orbs` or the floor (whose top is at `floorY`). A falling orb passes
/// through everything until its centre is below `deathLine`, so an orb it overlaps there is
/// touched at once. Never above `from.y`.
float FirstTouchHeight(Vec2 from, float radius, const std::vector<BoardOrb>& orbs, float floorY, float deathLine);

/// A faint guide from the orb waiting at the drop point straight down to where it would first
/// touch an orb at rest or the floor: a thin line and a ring of the orb's size at that place.
/// Shown only while an orb waits and the game is in play (not paused); it changes nothing in
/// the game.
class DropGuide : public Behaviour {
 public:
  /// The line and the ring, children of this object; made by Awake.
  SpriteRenderer* line = nullptr;
  SpriteRenderer* ring = nullptr;
  /// The floor's top, world units.
  float floorY = -5;

  void Awake() override;
  void Update() override;

 private:
  std::vector<BoardOrb> orbs_;  // kept from frame to frame, so a frame allocates nothing
};

/// Colours the death line while any resting orb sits less than its own radius below it (its
/// top pokes over the line): a warm red that pulses in game time, so it holds still while the
/// game is paused or over. Otherwise the line keeps its
/// authored colour. It changes nothing in the rule.
class DeathLineWarning : public Behaviour {
 public:
  /// The warning's colour at the pulse's peak.
  Color warning = Color::FromHex("#FF4D5E");

  void Awake() override;
  void Update() override;
  /// Whether the warning shows now.
  bool warningShown() const { return shown_; }

 private:
  SpriteRenderer* sprite_ = nullptr;  // the line's, found by Awake
  Color base_{};
  bool shown_ = false;
};

}  // namespace orb
