#pragma once
#include <array>
#include <cstddef>
#include <functional>

namespace orb {

/// Turns the display's frame times into whole game steps of a fixed length, so the game runs at
/// the same speed on a 60, 90, 120 or 144 Hz screen: real time is accumulated and spent in
/// whole steps; a long stall is cut to a few steps instead of a burst; after Pause() the first
/// frame only sets the clock again. A frame that fell behind does not catch up with more heavy
/// steps (physics) than the display's usual frame holds: the rest waits a frame or two and,
/// past a bound, is let go, so a slow device plays a little slower instead of piling late
/// frames onto late frames. Times are in seconds from any fixed origin.
class FixedStepClock {
 public:
  struct Settings {
    /// Length of one game step.
    double stepSeconds = 1.0 / 60.0;
    /// At most this many steps for one display frame; time beyond it is dropped.
    int maxStepsPerFrame = 4;
    /// A frame that ends this close below a step boundary already counts that step, so the
    /// jitter of a display running at the step rate gives one step per frame, not 0 then 2.
    double toleranceSeconds = 1.0 / 480.0;
    /// Steps put off by StepsToPlay() that may wait for later frames; time beyond is dropped.
    int maxWaitingSteps = 2;
  };

  FixedStepClock() = default;
  explicit FixedStepClock(Settings settings) : settings_(settings) {}

  /// The number of steps to run for a display frame at `nowSeconds` (0 up to maxStepsPerFrame).
  /// The first call, and the first after Pause(), returns 0 and starts counting from there;
  /// a time that goes backwards counts as no time.
  int StepsFor(double nowSeconds);
  /// Of `due` steps (StepsFor()), how many to play in this frame: all while they run no more
  /// heavy steps of `heavySeconds` than the display's usual frame holds (at least one);
  /// `heavyIn(n)` tells how many heavy steps the first n steps would run. The first step
  /// always plays. Give the rest back with Defer().
  int StepsToPlay(int due, double heavySeconds, const std::function<int(int)>& heavyIn) const;
  /// Steps given by StepsFor() but not played: they count towards the next frames, up to
  /// maxWaitingSteps; the time of any beyond that is dropped.
  void Defer(int steps);
  /// The median of the last frames' intervals (the step length before any): the display's
  /// own rate when it keeps up, not the late frames'.
  double usualFrameSeconds() const;
  /// Forgets the time of the last frame (a hidden page); nothing of the pause is caught up.
  void Pause() { started_ = false; }
  /// Time counted towards the next step (may be slightly negative after a tolerated step).
  double pendingSeconds() const { return pending_; }
  const Settings& settings() const { return settings_; }
  /// All real time cut off by stalls so far: played time plus this is the real time counted,
  /// so a loop's step rate can be checked on a machine too slow to keep up.
  double droppedSeconds() const { return dropped_; }
  /// The time of the last frame counted (0 before the first).
  double lastFrameSeconds() const { return last_; }

 private:
  Settings settings_;
  bool started_ = false;
  double last_ = 0;
  double pending_ = 0;
  double dropped_ = 0;
  static constexpr size_t kIntervals = 31;
  std::array<double, kIntervals> intervals_{};
  size_t intervalCount_ = 0;  // all seen; the last kIntervals are kept
};

}  // namespace orb
