#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace orb {

namespace {
// A held-down gain stays for a moment before it recovers, so the gain does not follow the
// waveform of a low note; it then comes back to 1 over about a tenth of a second.
constexpr float kHoldSeconds = 0.02f;
constexpr float kReleaseSeconds = 0.12f;
}  // namespace

MixLimiter::MixLimiter(int frequency, int channels)
    : channels_(std::max(channels, 1)),
      holdFrames_(static_cast<int>(kHoldSeconds * static_cast<float>(frequency))),
      release_(1 - std::exp(-1 / (kReleaseSeconds * static_cast<float>(std::max(frequency, 1))))) {}

float MixLimiter::Step(float peak) {
  const float needed = peak > kCeiling ? kCeiling / peak : 1;
  if (needed < gain_) {
    gain_ = needed;
    holdLeft_ = holdFrames_;
  } else if (holdLeft_ > 0) {
    --holdLeft_;
  } else if (gain_ < 1) {
    gain_ = std::min(needed, gain_ + (1 - gain_) * release_);
    if (gain_ > 0.999f) gain_ = 1;  // the last tenth of a decibel at once, so the level is exact again
  }
  return gain_;
}

void MixLimiter::Process(std::int16_t* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) {
    std::int16_t* frame = samples + f * static_cast<std::size_t>(channels_);
    int loudest = 0;
    for (int c = 0; c < channels_; ++c) loudest = std::max(loudest, std::abs(static_cast<int>(frame[c])));
    const float scale = kMakeUp * Step(kMakeUp * static_cast<float>(loudest) / 32768.f);
    for (int c = 0; c < channels_; ++c) {
      const long v = std::lround(static_cast<float>(frame[c]) * scale);
      frame[c] = static_cast<std::int16_t>(std::clamp(v, -32767L, 32767L));
    }
  }
}

void MixLimiter::Process(float* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * static_cast<std::size_t>(channels_);
    float loudest = 0;
    for (int c = 0; c < channels_; ++c) loudest = std::max(loudest, std::fabs(frame[c]));
    const float scale = kMakeUp * Step(kMakeUp * loudest);
    for (int c = 0; c < channels_; ++c) frame[c] = std::clamp(frame[c] * scale, -kCeiling, kCeiling);
  }
}

}  // namespace orb
