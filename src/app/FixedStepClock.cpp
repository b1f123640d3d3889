#include "app/FixedStepClock.h"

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

}  // namespace orb
