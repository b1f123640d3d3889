#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace orb {

class Camera;
class Slider;

// The board calls a few controllers of the play screen, which sits in the layer above it
// (screens build on play). Each such controller registers itself in one of these slots at
// creation; a slot reads as none until its controller exists and once it is destroyed, so the
// board runs on its own until the screens land.

/// The bomb meter of the play screen, as the 3D merge feeds it.
class SkillMeterLink {
 public:
  virtual ~SkillMeterLink() = default;
  /// The meter slider that the 3D merge feeds; none while it is not authored or gone.
  virtual Slider* MeterSlider() const = 0;
};

/// The score popups, as merges and the board sweep show them.
class PopupLink {
 public:
  virtual ~PopupLink() = default;
  /// Shows `text` at `pos`, an offset in overlay pixels from the centre of the screen.
  virtual void MakeText(int text_Prefabs_Index, Vec2 pos, float lifeTime, const std::string& text) = 0;
  /// The camera that callers turn world positions into screen points with; may be none.
  virtual Camera* PopupCamera() const = 0;
};

/// The scene changer of the current scene, behind its curtain.
class FaderLink {
 public:
  virtual ~FaderLink() = default;
  virtual void LoadScene_Async(const std::string& name, float endDalyTime) = 0;
};

/// One registration slot: holds a behaviour that implements the link interface `L`.
template <class L>
class LinkSlot {
 public:
  /// Called by the implementing controller at creation.
  template <class B>
  void Register(B* behaviour) {
    holder_ = behaviour;
    link_ = behaviour;
  }
  /// The live implementer, or none.
  L* get() const { return holder_ ? link_ : nullptr; }

 private:
  Ref<Behaviour> holder_;
  L* link_ = nullptr;
};

/// The three slots the board reads.
struct ScreenLinks {
  static inline LinkSlot<SkillMeterLink> skillMeter;
  static inline LinkSlot<PopupLink> popups;
  static inline LinkSlot<FaderLink> fader;
};

}  // namespace orb
