#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/MixLimiter.h"

namespace orb {
namespace {

constexpr int kRate = 44100;

/// A stereo 16-bit buffer of a sine at `amplitude` of full scale, as the mixer hands it over
/// (already at the mix's headroom).
std::vector<std::int16_t> Sine(float amplitude, float seconds, float hz = 440) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<std::int16_t> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = amplitude * MixLimiter::kHeadroom * std::sin(2 * M_PI * hz * double(i) / kRate);
    out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  return out;
}

float Peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int p = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
  return float(p) / 32767;
}

// A lone sound, however loud its clip (peaks of the game's clips are about 0.5), comes out at its
// own level: the make-up undoes the headroom and the gain stays 1.
TEST(MixLimiterTest, ASoundUnderTheCeilingPassesAtItsOwnLevel) {
  for (float amplitude : {0.1f, 0.55f, 0.85f}) {
    MixLimiter limiter(kRate, 2);
    std::vector<std::int16_t> s = Sine(amplitude, 0.5f);
    limiter.Process(s.data(), s.size() / 2);
    EXPECT_NEAR(Peak(s), amplitude, 0.01f) << amplitude;
    EXPECT_EQ(limiter.gain(), 1.f) << amplitude;
  }
  MixLimiter limiter(kRate, 2);
  std::vector<std::int16_t> silence(2000, 0);
  limiter.Process(silence.data(), 1000);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](std::int16_t v) { return v == 0; }));
}

// Overlaps that would add up past full scale (two, four, eight sounds at a clip's peak) stay at
// or under the ceiling in every sample, from the first sample on, and no sample reaches full
// scale.
TEST(MixLimiterTest, AnOverlapNeverPassesTheCeiling) {
  for (float sum : {1.1f, 2.2f, 4.4f}) {
    MixLimiter limiter(kRate, 2);
    std::vector<std::int16_t> s = Sine(sum, 0.3f, 97);
    limiter.Process(s.data(), s.size() / 2);
    EXPECT_LE(Peak(s), MixLimiter::kCeiling + 1e-4f) << sum;
    EXPECT_GT(Peak(s), MixLimiter::kCeiling - 0.01f) << sum;
    EXPECT_LT(limiter.gain(), 1.f) << sum;
  }
  std::vector<float> f(2000);
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = (i % 2 ? -1.f : 1.f) * MixLimiter::kHeadroom * 3;
  MixLimiter floats(kRate, 2);
  floats.Process(f.data(), f.size() / 2);
  for (float v : f) ASSERT_LE(std::fabs(v), MixLimiter::kCeiling + 1e-5f);
}

// After an overlap the music under it comes back to its own level within a fraction of a
// second, without a jump: the gain recovers smoothly.
TEST(MixLimiterTest, TheGainRecoversSmoothlyAfterAnOverlap) {
  MixLimiter limiter(kRate, 2);
  std::vector<std::int16_t> loud = Sine(3, 0.1f, 200);
  limiter.Process(loud.data(), loud.size() / 2);
  const float held = limiter.gain();
  EXPECT_LT(held, 0.35f);
  std::vector<std::int16_t> quiet = Sine(0.2f, 1, 200);
  limiter.Process(quiet.data(), quiet.size() / 2);
  const std::size_t tenth = kRate / 10 * 2;
  // Still held down for the first moment, then back to the quiet sound's own level.
  EXPECT_LT(Peak(quiet, 0, tenth / 4), 0.2f * 0.6f);
  EXPECT_NEAR(Peak(quiet, quiet.size() - 2 * tenth), 0.2f, 0.005f);
  EXPECT_EQ(limiter.gain(), 1.f);
  // No step between neighbouring 10 ms windows larger than the sound itself could make.
  float last = 0;
  for (std::size_t from = 0; from + 882 <= quiet.size(); from += 882) {
    const float p = Peak(quiet, from, from + 882);
    if (from > 0) {
      EXPECT_LT(p - last, 0.05f) << from;
    }
    last = p;
  }
}

}  // namespace
}  // namespace orb
