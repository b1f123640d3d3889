#include "app/FixedStepClock.h"

#include <algorithm>
#include <cmath>

namespace orb {

int FixedStepClock::StepsFor(double nowSeconds) {
  if (!started_) {
    started_ = true;
    last_ = nowSeconds;
    pending_ = 0;
    return 0;
  }
  double elapsed = nowSeconds - last_;
  last_ = nowSeconds;
  if (!(elapsed > 0)) return 0;
  intervals_[intervalCount_++ % kIntervals] = elapsed;
  pending_ += elapsed;
  const double step = settings_.stepSeconds;
  int steps = static_cast<int>(std::floor((pending_ + settings_.toleranceSeconds) / step));
  if (steps <= 0) return 0;
  if (steps > settings_.maxStepsPerFrame) {
    // A stall (a long script, a debugger, a slow device): play on from now rather than rush.
    dropped_ += pending_ - settings_.maxStepsPerFrame * step;
    pending_ = 0;
    return settings_.maxStepsPerFrame;
  }
  pending_ -= steps * step;
  return steps;
}

double FixedStepClock::usualFrameSeconds() const {
  if (intervalCount_ == 0) return settings_.stepSeconds;
  size_t n = std::min(intervalCount_, kIntervals);
  std::array<double, kIntervals> sorted = intervals_;
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
  return sorted[n / 2];
}

int FixedStepClock::StepsToPlay(int due, double heavySeconds, const std::function<int(int)>& heavyIn) const {
  if (due <= 1) return due;
  // A display at the step rate holds one heavy step a frame; a 30 Hz one two (a tenth of a
  // step of slack so that 1.67 steps' worth rounds up and exactly one does not).
  int budget = std::max(1, static_cast<int>(std::ceil(usualFrameSeconds() / heavySeconds - 0.1)));
  int play = 1;
  while (play < due && heavyIn(play + 1) <= budget) ++play;
  return play;
}

void FixedStepClock::Defer(int steps) {
  if (steps <= 0) return;
  pending_ += steps * settings_.stepSeconds;
  const double limit = settings_.maxWaitingSteps * settings_.stepSeconds;
  if (pending_ > limit) {
    dropped_ += pending_ - limit;
    pending_ = limit;
  }
}

}  // namespace orb
