#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace orb {

class AudioSource;

/// The sound device of an engine and the sources that play on it: opens the device on first use
/// (the dummy driver when no real one works) or runs silent, where sources keep their timing.
class AudioSystem : public EngineSystem {
 public:
  /// Made by Engine::System<AudioSystem>(); outlives every object of that engine.
  explicit AudioSystem(Engine& engine);
  /// Hands back the channels of sources still registered and releases the device.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Process-wide: while true, systems that have not been used yet open no device at all
  /// (headless runs), and their sources play for their clip's length in unscaled engine time.
  static void SetSilent(bool silent);
  /// The value set by SetSilent; false until then.
  static bool silentRequested();
  /// Process-wide: holds every sound where it is while the app is not seen (a page in a hidden
  /// tab) and lets it play on when false. Sources still count as playing while held.
  static void HoldSound(bool held);
  /// Process-wide: while true, a system that has not opened its device yet opens it at the start
  /// of its second frame instead of at first use, so the first frame is drawn without that cost;
  /// sources played before then wait for the device (counting as playing) and start when it
  /// opens. True on the page, whose sound stays silent until a touch anyway; false elsewhere.
  static void SetDeviceAfterFirstFrame(bool later);
  /// Process-wide: while the device's sound cannot be heard yet (a page's context before its
  /// first touch), the clips that sources wait for are made only from this many frames after the
  /// device opened, so the frames right after the start pay nothing for them; once the sound is
  /// heard they are made at once. 60 on the page, 0 elsewhere.
  static void SetMakingDelay(int frames);

  /// Opens the device on the first call (logging a fallback to the dummy driver or a silent run)
  /// and gives the sources made before it their channels (or, silent, lets those that wait play
  /// silently from their Play()); returns whether sounds of this system go to a device. Later
  /// calls only report.
  bool EnsureDevice();
  /// True once EnsureDevice found a device; false before first use and when running silent.
  bool hasDevice() const { return state_ == State::Device; }
  /// True while the device is still to be opened at the second frame (SetDeviceAfterFirstFrame).
  bool deviceAwaited() const;
  /// Sources made on this engine and not destroyed yet.
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  /// The engine whose unscaled time the silent sources count.
  Engine& engine() const { return engine_; }

  /// Default wall time per frame given to making the clips that sources wait for (see
  /// AudioClip::MadeInSteps); a step that has begun still ends, so a frame may take one step more.
  static constexpr double kMakingSecondsPerFrame = 0.002;
  /// Sets that time; 0 makes one step a frame.
  void SetMakingBudget(double secondsPerFrame) { makingBudget_ = secondsPerFrame; }
  /// Frame start: opens an awaited device at the second frame, makes the clips that sources
  /// wait for (after the making delay), at least one step a frame while one waits, and starts
  /// each waiting source once its clip is made.
  void BeginFrame() override;

 private:
  friend class AudioSource;
  enum class State { Unused, Device, Silent };

  /// Adds the source and gives it a channel (none when silent).
  void Register(AudioSource& source);
  /// Removes the source and hands its channel back; unknown sources are ignored.
  void Unregister(AudioSource& source);

  Engine& engine_;
  State state_ = State::Unused;
  double makingBudget_ = kMakingSecondsPerFrame;
  int framesBegun_ = 0;
  int framesWithDevice_ = 0;  // counted up to the making delay
  std::vector<AudioSource*> sources_;
};

}  // namespace orb
