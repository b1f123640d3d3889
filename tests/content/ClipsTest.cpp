#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/audio/AudioClip.h"

namespace orb {
namespace {

constexpr double kRate = AudioClip::kSampleRate;

double Db(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

/// In-place radix-2 FFT; `x` has a power-of-two size.
void Fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> t = 1;
      for (std::size_t k = 0; k < len / 2; ++k, t *= w) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * t;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}

/// Share of the samples' energy at `hz` and above, summed over blocks of 2^15 samples (0.74 s;
/// a short clip is one zero-padded block), so long music costs no giant transform.
double ShareAbove(const std::vector<float>& s, double hz) {
  constexpr std::size_t kBlock = 1 << 15;
  double above = 0, total = 0;
  for (std::size_t from = 0; from < s.size(); from += kBlock) {
    std::vector<std::complex<double>> x(kBlock);
    for (std::size_t i = from; i < std::min(s.size(), from + kBlock); ++i) x[i - from] = s[i];
    Fft(x);
    for (std::size_t k = 0; k <= kBlock / 2; ++k) {
      const double e = std::norm(x[k]) * (k == 0 || k == kBlock / 2 ? 1 : 2);  // both halves
      total += e;
      if (double(k) * kRate / kBlock >= hz) above += e;
    }
  }
  return total > 0 ? above / total : 0;
}

double Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// A phone's speaker gives little below about 300 Hz; each clip must still be heard there, at a
// level in the range the game's clips share (peak about -6 dBFS, loudness -25 to -18 dBFS RMS).
TEST(ClipsTest, EveryClipHasHalfItsEnergyAboveThreeHundredHertzAtTheGamesLevels) {
  for (const NamedClip& c : Clips::MakeGameClips()) {
    const std::vector<float>& s = c.clip->monoSamples();
    ASSERT_FALSE(s.empty()) << c.name;
    EXPECT_GE(ShareAbove(s, 300), 0.5) << c.name;
    EXPECT_GE(Db(Peak(s)), -7.5) << c.name;
    EXPECT_LE(Db(Peak(s)), -4.5) << c.name;
    EXPECT_GE(Db(Rms(s)), -25.5) << c.name;
    EXPECT_LE(Db(Rms(s)), -17.5) << c.name;
  }
}

// The landing keeps its character: a soft, short thud, not a click or a ring.
TEST(ClipsTest, TheLandingIsASoftShortThud) {
  const auto clip = Clips::MakeFruitDown();
  const std::vector<float>& s = clip->monoSamples();
  EXPECT_LE(ShareAbove(s, 2000), 0.01) << "soft: next to nothing bright";
  EXPECT_GE(1 - ShareAbove(s, 600), 0.8) << "a thud: most of it low in the mids";
  double energy = 0, early = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    energy += double(s[i]) * s[i];
    if (i < std::size_t(0.04 * kRate)) early += double(s[i]) * s[i];
  }
  EXPECT_GE(early / energy, 0.9) << "short: nearly all of it in the first 40 ms";
  EXPECT_EQ(s.back(), 0.f);
}

}  // namespace
}  // namespace orb
