#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Color.h"
#include "platform/ui/Image.h"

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

/// Draws a button plainly not ready (a dim face, a faded icon) while `readyMarker` is hidden and
/// at full strength while it shows: the bomb, whose glow shows exactly while it is ready, so a
/// press while the meter fills is not made by accident. The button stays pressable.
class ReadyLook : public Behaviour {
 public:
  /// Shown exactly while the button is ready.
  Ref<GameObject> readyMarker;
  /// The button's face and its icon.
  Ref<Image> face, icon;
  /// The face's colour when ready and while not.
  Color readyFace{}, idleFace{};
  /// The icon's opacity while not ready.
  float idleIconAlpha = 0.4f;

  void Update() override;
  /// Whether the ready look shows.
  bool ready() const { return ready_; }

 private:
  bool ready_ = false;
};

}  // namespace orb
