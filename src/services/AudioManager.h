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

  /// The sound to play; shared with every source that holds it.
  std::shared_ptr<AudioClip> audio;
  /// The exact, case-sensitive name callers ask for the clip by.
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
  /// Runs SetV only when `value` differs from the current master volume, then remembers it.
  void SetVolume(float value);

  /// The authored clip table, searched in order.
  std::vector<mAudioClip> mAudioClips;
  /// Sources made at creation; set it before the creation call (in the scene or template build).
  int initNum = 4;
  /// Ceiling of the pool; 0 or less means the pool grows without limit.
  int audioObjNum_MAX = 8;

  /// The volume ramp: moves the source's volume towards `target` (fixed at the start, clamped to
  /// the source's 0..1) in steps of +0.1 or -0.02 every 0.1 s of game time, then sets it exactly.
  /// The first step runs inside StartCoroutine; the task ends early if the source goes.
  Task audioVStepChange(AudioSource* source, float target);
  /// Set-up at creation: stores master volume 1 under "AUDIO_VOLUME" and makes `initNum` sources.
  void init();

  /// The pool in creation order; the sources belong to child objects of the manager's object.
  const std::vector<AudioSource*>& pool() const { return audioObj; }
  /// Pool index of the next source to take over when every source is busy.
  int hitIndex() const { return audioObjHitIndex; }

  /// A buzz of the device (our own addition) that goes with the sound: only while the master
  /// volume is on, so the start menu's sound switch silences both.
  void Vibrate(int milliseconds) const;
  /// The buzz lengths of a merge and of the end of a game, in milliseconds.
  static constexpr int kMergeBuzz = 12;
  static constexpr int kDeathBuzz = 250;

  /// Names of the clips that Play started since the last call (plays that found a clip only),
  /// oldest first; the runner's `state` drains them. Main thread only.
  static std::vector<std::string> TakePlayedClipNames();

  /// Registers `instance`, keeps the object across scene loads and runs `init`.
  void Awake() override;

 private:
  /// A new source on a new child object of the manager's object, appended to the pool.
  AudioSource& CreateSource();
  /// The busy source to give a new sound when the pool is at its ceiling: the first one from
  /// `audioObjHitIndex` on that does not loop, so one busy moment never silences the music;
  /// the one at `audioObjHitIndex` when every source loops.
  AudioSource* TakeOver();

  float mVolume = 0;
  std::vector<AudioSource*> audioObj;
  int audioObjHitIndex = 0;

  static inline std::vector<std::string> playedClipNames;
};

}  // namespace orb
