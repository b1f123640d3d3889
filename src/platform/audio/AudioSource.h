#pragma once
#include <memory>

#include "platform/core/Object.h"

namespace orb {

class AudioClip;
class AudioSystem;

/// Plays one clip at a time on a mixer channel of its own: a loop flag, a volume and play/stop.
class AudioSource : public Component {
 public:
  /// Unregisters from the audio system, which frees the channel.
  ~AudioSource() override;

  /// The clip that Play() starts; may be none.
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Sets the clip (none allowed); a different clip stops what the source is playing.
  void SetClip(std::shared_ptr<AudioClip> clip);

  /// Volume from 0 (silent) to 1 (the clip as made).
  float volume() const { return volume_; }
  /// Clamps to [0, 1] and applies at once, also to a sound already playing.
  void SetVolume(float volume);

  /// True from Play() until the clip has run out (never for a looping play) or Stop(). Silent
  /// sources count the clip's length in the engine's unscaled time, advanced by Engine::Frame.
  bool isPlaying() const;
  /// Starts the clip from its beginning, also when it is already playing; with no clip (or an
  /// empty one) nothing plays and isPlaying() stays false. A clip still being made starts on
  /// the device once it is made, and any clip once an awaited device opens (counting as playing
  /// meanwhile; see AudioSystem::SetDeviceAfterFirstFrame); silent sources never wait.
  void Play();
  /// Ends the sound at once; harmless when nothing plays.
  void Stop();

  /// The mixer channel the source owns, or -1 when it plays silently or has not been made yet.
  int channel() const { return channel_; }

  /// Whether Play() repeats the clip until stopped. Read by Play(): a change takes effect at the next Play().
  bool loop = false;

  /// Registers with the engine's audio system, which opens the device on first use and hands out a channel.
  void Awake() override;
  /// Stops the sound and gives the channel back.
  void OnDestroy() override;
  /// An inactive object's source stops, as a hidden object makes no sound.
  void OnActiveChanged(bool active) override;

 private:
  friend class AudioSystem;
  /// Registers on first use when Awake has not run yet; false when the source has no engine.
  bool EnsureRegistered();
  void Unregister();
  void ApplyVolume();
  /// Hands the clip to the mixer channel; clears the playing flag when that fails.
  void StartOnChannel();

  AudioSystem* system_ = nullptr;
  int channel_ = -1;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool playing_ = false;         // Play() ran and Stop() did not since
  // Played while the clip was still being made or the device not open yet; the system starts it.
  bool waitingToStart_ = false;
  bool loopingPlay_ = false;     // the loop flag as Play() read it
  double playStartTime_ = 0;     // unscaled engine time of the last Play(), for silent timing
  float playLength_ = 0;         // the clip's length at the last Play()
};

}  // namespace orb
