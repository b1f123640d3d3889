#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Clips.h"
#include "content/FirstScene.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixLimiter.h"
#include "platform/core/Engine.h"
#include "services/AudioManager.h"
#include "services/ClipNames.h"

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

/// The clip's samples as floats (the left channel of a stereo clip; the game's are mono at heart).
std::vector<float> Samples(const AudioClip& clip) {
  std::vector<float> s(clip.frameCount());
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = clip.Sample(i);
  return s;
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

/// RMS of the loudest stretch of `seconds` (the whole clip when shorter), in 1 ms steps.
double LoudestWindowRms(const std::vector<float>& s, double seconds) {
  const std::size_t window = std::min(s.size(), std::size_t(seconds * kRate));
  const std::size_t hop = std::size_t(0.001 * kRate);
  double loudest = 0;
  for (std::size_t from = 0; from + window <= s.size(); from += hop) loudest = std::max(loudest, Rms(s, from, from + window));
  return loudest;
}

// A phone's speaker gives little below about 300 Hz; each clip must still be heard there. The
// effects share one level (peak about -6 dBFS, loudness -25 to -18 dBFS RMS); the music sits
// lower (peak about -12 dBFS), so that the effects stand out above it.
// Content makes exactly the clips the game plays by name: a name with no clip, or a clip under
// a name nothing plays, would be silent without a word.
TEST(ClipsTest, TheClipsAreTheNamesTheGamePlays) {
  const std::vector<NamedClip>& clips = Clips::GameClips();
  ASSERT_EQ(clips.size(), clip_names::kAll.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(clips[i].name, clip_names::kAll[i]);
    EXPECT_EQ(clips[i].clip->name(), clip_names::kAll[i]);
  }
}

TEST(ClipsTest, EveryClipHasHalfItsEnergyAboveThreeHundredHertzAtTheGamesLevels) {
  for (const NamedClip& c : Clips::MakeGameClips()) {
    const std::vector<float> s = Samples(*c.clip);
    ASSERT_FALSE(s.empty()) << c.name;
    EXPECT_GE(ShareAbove(s, 300), 0.5) << c.name;
    const double peak = c.name == "BGM" ? -12 : -6;
    EXPECT_GE(Db(Peak(s)), peak - 1.5) << c.name;
    EXPECT_LE(Db(Peak(s)), peak + 1.5) << c.name;
    if (c.name == "BGM") continue;
    EXPECT_GE(Db(Rms(s)), -25.5) << c.name;
    EXPECT_LE(Db(Rms(s)), -17.5) << c.name;
  }
}

// Played as the game plays them (the music at 0.6, every effect at 1), each effect is at least
// 7.5 dB louder than the music (the effect's loudest 20 ms against the music's whole length,
// RMS), so a landing or a merge is heard clearly over it. And the worst overlap the first
// scene's source pool allows, every source at the loudest clip's peak, still sums under full
// scale at the mix's headroom, so the mixer never clips before the limiter.
TEST(ClipsTest, EffectsStandClearOfTheMusicAndThePoolsWorstOverlapFitsTheHeadroom) {
  double music = 0, loudestPeak = 0;
  std::vector<std::pair<std::string, double>> effects;
  for (const NamedClip& c : Clips::MakeGameClips()) {
    const std::vector<float> s = Samples(*c.clip);
    const double volume = c.name == "BGM" ? 0.6 : 1;
    loudestPeak = std::max(loudestPeak, volume * Peak(s));
    if (c.name == "BGM")
      music = Db(volume * Rms(s));
    else
      effects.emplace_back(c.name, Db(volume * LoudestWindowRms(s, 0.02)));
  }
  ASSERT_EQ(effects.size(), 3u);
  for (const auto& [name, level] : effects)
    EXPECT_GE(level - music, 7.5) << name << " " << level << " dBFS over the music's " << music;

  AudioSystem::SetSilent(true);
  {
    Engine engine;
    Engine::RegisterScene("ClipsTest_First", [](Engine& e) { BuildFirstScene(e); });
    engine.LoadSceneNow("ClipsTest_First");
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    ASSERT_GT(audio->audioObjNum_MAX, 0) << "an unbounded pool has no worst overlap";
    EXPECT_LT(audio->audioObjNum_MAX * loudestPeak * MixLimiter::kHeadroom, 1.0);
  }
  AudioSystem::SetSilent(false);
}

// The landing keeps its character: a soft, short thud, not a click or a ring.
TEST(ClipsTest, TheLandingIsASoftShortThud) {
  const std::vector<float> s = Samples(*Clips::MakeFruitDown());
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

// The music, made once for the suite (a minute of synthesis).
class MusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clip_ = Clips::MakeBgm();
    samples_ = Samples(*clip_);
  }
  static void TearDownTestSuite() {
    clip_.reset();
    samples_ = {};
  }
  static const std::vector<float>& s() { return samples_; }
  static inline std::shared_ptr<AudioClip> clip_;
  static inline std::vector<float> samples_;
};

TEST_F(MusicTest, LastsAtLeastFortyEightSecondsAndNoLagBeforeItsEndRepeatsIt) {
  EXPECT_GE(clip_->length(), 48.f);
  // Circular correlation at every multiple of 0.75 s (a beat at 80 a minute, and every bar and
  // section length the music might repeat at), on the music averaged down to 11 kHz: a piece that
  // repeats a shorter loop correlates near 1 at that loop's length.
  constexpr std::size_t kDown = 4;
  std::vector<double> x(s().size() / kDown);
  for (std::size_t i = 0; i < x.size(); ++i)
    for (std::size_t k = 0; k < kDown; ++k) x[i] += s()[i * kDown + k];
  double self = 0;
  for (double v : x) self += v * v;
  ASSERT_GT(self, 0);
  const double step = 0.75 * kRate / kDown;
  double highest = 0;
  for (int k = 1; (k + 1) * step <= double(x.size()); ++k) {
    const std::size_t lag = static_cast<std::size_t>(std::lround(k * step));
    double c = 0;
    for (std::size_t i = 0; i < x.size(); ++i) c += x[i] * x[(i + lag) % x.size()];
    highest = std::max(highest, c / self);
  }
  EXPECT_LT(highest, 0.8);
}

TEST_F(MusicTest, HasAQuietBreak) {
  // RMS of every 6 s stretch (two bars), 1.5 s apart.
  const std::size_t window = std::size_t(6 * kRate), hop = std::size_t(1.5 * kRate);
  double quietest = 1e9, loudest = -1e9;
  for (std::size_t from = 0; from + window <= s().size(); from += hop) {
    const double db = Db(Rms(s(), from, from + window));
    quietest = std::min(quietest, db);
    loudest = std::max(loudest, db);
  }
  EXPECT_LE(quietest, loudest - 4) << "quietest " << quietest << " dB, loudest " << loudest << " dB";
}

TEST_F(MusicTest, IsSeamlessAtTheLoopPoint) {
  // Across the wrap the music moves like it does on either side of it: a tape whose tails were
  // cut at its end, or that started without them, would jump there.
  const std::vector<float>& x = s();
  ASSERT_GT(x.size(), 1000u);
  const std::size_t n = x.size(), span = std::size_t(0.005 * kRate);
  double before = 0, after = 0;  // the 5 ms that lead into the wrap, and the 5 ms after it
  for (std::size_t i = 1; i < span; ++i) {
    before += std::pow(x[n - i] - x[n - i - 1], 2);
    after += std::pow(x[i] - x[i - 1], 2);
  }
  const double typicalStep = std::sqrt(std::min(before, after) / double(span - 1));
  EXPECT_GT(std::fabs(x[n - 1]) + std::fabs(x[0]), 0.001) << "sound runs through the seam, not a fade to silence";
  EXPECT_LE(std::fabs(x[0] - x[n - 1]), 3 * typicalStep + 1e-4) << "typical step " << typicalStep;
}

TEST_F(MusicTest, IsTheSameEveryTimeHoweverItsMakingIsSpread) {
  auto again = Clips::MakeBgm();
  EXPECT_FALSE(again->made());
  EXPECT_EQ(again->frameCount(), clip_->frameCount());
  int calls = 0;
  while (!again->MakeFor(0)) ++calls;
  EXPECT_GE(calls, 20) << "made in pieces";
  EXPECT_TRUE(again->stereoSamples() == clip_->stereoSamples());
}

}  // namespace
}  // namespace orb
