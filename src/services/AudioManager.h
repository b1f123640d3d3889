#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace orb {

class AudioClip;
class AudioSource;

/// One entry of the authored clip table.
class mAudioClip {
 public:
  /// The looping kind of a play request.
  enum class _bgmKind { LOOP = 0, PLAY_ONCE = 1 };

  std::shared_ptr<AudioClip> audio;
  std::string name;
  /// The clip's own volume factor; 0 until the first play of the clip stores its volume here.
  float v = 0;
};

/// The one sound service: plays clips by name on a pool of sound sources under a master volume.
/// Lives in the first scene and survives every scene load.
class AudioManager : public Behaviour {
 public:
  /// The live manager, or none.
  static inline Ref<AudioManager> instance;

  /// Plays the named clip at master volume x `v`; returns the source used (never none).
  AudioSource* Play(const std::string& name, float v, mAudioClip::_bgmKind kind, int playMode);
  /// Silences the first pooled source that plays the named clip.
  void Stop(const std::string& name, int stopMode);
  /// Sets the master volume: stores it and applies it to every pooled source.
  void SetV(float v);
  /// The master volume property.
  float Volume() const;
  void SetVolume(float value);

  std::vector<mAudioClip> mAudioClips;
  int initNum = 4;
  int audioObjNum_MAX = 8;

  // The rest of the class (pool, ramp, set-up) is the service's own.
};

}  // namespace orb
