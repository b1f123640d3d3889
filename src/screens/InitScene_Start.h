#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace orb {

/// The start script of the first scene: switches sound on for this launch, starts the
/// background music and hands over at once to the first real scene.
class InitScene_Start : public Behaviour {
 public:
  /// The scene handed over to; authored ("StartMenu" unless the command line picks another).
  std::string firstTarget = "StartMenu";

  /// Preference key of the sound switch, shared with the start menu.
  static constexpr const char* SOUND_NAME = "_SoundTimes";

  /// Stores sound on, plays "BGM" looping at volume 0.6 and loads `firstTarget` without a
  /// curtain (the load takes effect at the end of this frame).
  void Start() override;
};

}  // namespace orb
