#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace orb {

/// A clip under the name callers ask for it by.
struct NamedClip {
  /// The name callers play the clip by ("BGM", "BUTTON_CLICK", ...).
  std::string name;
  /// The sound, shared by every table that lists it.
  std::shared_ptr<AudioClip> clip;
};

/// The game's sounds, synthesised from fixed parameters: the same samples on every run.
class Clips {
 public:
  /// "BGM": a calm major-key piece of a minute (pads, bass, soft percussion, plucked and bell
  /// tunes; five sections, one a quiet break) that repeats seamlessly. Its samples are made a step
  /// at a time over the frames after a source on a device first plays it (AudioClip::MadeInSteps).
  static std::shared_ptr<AudioClip> MakeBgm();
  /// "BUTTON_CLICK": a soft pop of 60 ms.
  static std::shared_ptr<AudioClip> MakeButtonClick();
  /// "FRUIT_DOWN": a soft thud of 150 ms, an orb landing, pitched in the low mids so that a phone's
  /// speaker plays it.
  static std::shared_ptr<AudioClip> MakeFruitDown();
  /// "FRUIT_COMBINE": a bright rising bloop and chime of 300 ms, a merge.
  static std::shared_ptr<AudioClip> MakeFruitCombine();

  /// All four, freshly made (the music still to be made), in the order BGM, BUTTON_CLICK,
  /// FRUIT_DOWN, FRUIT_COMBINE.
  static std::vector<NamedClip> MakeGameClips();
  /// The four made once per run and shared by every later call (scenes built again reuse them).
  static const std::vector<NamedClip>& GameClips();
};

}  // namespace orb
