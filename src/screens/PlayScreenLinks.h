#pragma once
#include "platform/core/Engine.h"
#include "play/ScreenLinks.h"

namespace orb {

// The board reaches the meter and the popups through link calls that carry the same names as
// the controllers' own fields (`Skill_Slider`, `MainCamera`). A class cannot hold a field and a
// function of one name, so these bases make the link call here, and the controller's field of
// that name then hides it inside the controller.

/// A behaviour that serves SkillMeterLink through MeterSlider().
class PlayScreenMeterLink : public Behaviour, public SkillMeterLink {
 public:
  /// The meter slider that the 3D merge feeds; none while it is not authored or gone.
  Slider* Skill_Slider() final { return MeterSlider(); }

 protected:
  virtual Slider* MeterSlider() const = 0;
};

/// A behaviour that serves PopupLink's camera through PopupCamera(); MakeText stays abstract.
class PlayScreenPopupLink : public Behaviour, public PopupLink {
 public:
  /// The camera that callers turn world positions into screen points with; may be none.
  Camera* MainCamera() final { return PopupCamera(); }

 protected:
  virtual Camera* PopupCamera() const = 0;
};

}  // namespace orb
