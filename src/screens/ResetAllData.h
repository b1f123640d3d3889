#pragma once
#include "platform/core/Engine.h"

namespace orb {

/// Maintenance switch of the start menu: clears the rate prompts' counters so that the prompts
/// can be seen again.
class ResetAllData : public Behaviour {
 public:
  /// When on at a frame, it turns itself off and stores 0 under the start menu's play, rate and
  /// quit keys. Authored off.
  bool ResetData = false;

  /// Looks at the switch; with no start menu controller alive it only turns the switch off.
  void Update() override;
};

}  // namespace orb
