#pragma once
#include "platform/core/Engine.h"

namespace orb {

/// Keeps a UI element's object at the world point behind the element's centre, `depth` world
/// units in front of the main camera, so particle bursts carried by the element are drawn
/// around it.
class FollowElementInWorld : public Behaviour {
 public:
  /// Distance in front of the camera, world units.
  float depth = 7;

  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};

/// Replays the bursts on and below its object `pause` seconds after they have all ended, while
/// it is shown.
class SparkleLoop : public Behaviour {
 public:
  /// Seconds of game time between one round of bursts and the next.
  float pause = 0.2f;

  void Update() override;

 private:
  float idle_ = 0;
};

/// Breathes the opacity of the Image on its object between 40% and 100% of its authored value
/// while it is shown, in real time (so a ready bomb still glows behind the pause menu).
class GlowPulse : public Behaviour {
 public:
  void Awake() override;
  void Update() override;

 private:
  float base_ = 1;
};

}  // namespace orb
