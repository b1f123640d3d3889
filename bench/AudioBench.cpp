// Start-up synthesis of the game's clips, plus `--wav-dir=DIR`, which writes the four clips as
// WAV files and prints their levels instead of benchmarking, for checking them with other tools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Budget.h"
#include "content/Clips.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Engine.h"

namespace {

void BM_AllFourClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orb::Clips::MakeGameClips());
}
BENCHMARK(BM_AllFourClips)->Unit(benchmark::kMillisecond);

// The whole piece of music made at once: what its steps cost together.
void BM_Bgm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orb::Clips::MakeBgm()->stereoSamples().data());
}
BENCHMARK(BM_Bgm)->Unit(benchmark::kMillisecond);

// The music made a step at a time, as the audio system spreads it over frames: the longest step
// is what one frame may pay beyond its making budget.
void BM_BgmStepByStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double longest = 0, steps = 0;
  for (auto _ : state) {
    auto music = orb::Clips::MakeBgm();
    int n = 0;
    bool made = false;
    while (!made) {
      const Clock::time_point start = Clock::now();
      made = music->MakeFor(0);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      ++n;
    }
    steps = n;
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["steps"] = steps;
}
BENCHMARK(BM_BgmStepByStep)->Unit(benchmark::kMillisecond);

void BM_ThreeEffects(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(orb::Clips::MakeButtonClick());
    benchmark::DoNotOptimize(orb::Clips::MakeFruitDown());
    benchmark::DoNotOptimize(orb::Clips::MakeFruitCombine());
  }
}
BENCHMARK(BM_ThreeEffects)->Unit(benchmark::kMicrosecond);

// One second of a filtered, swept square voice: the synthesiser's inner loop.
void BM_OneSecondOfVoice(benchmark::State& state) {
  orb::Synth::Tone tone;
  tone.wave = orb::Synth::Wave::Square;
  tone.duration = 0.9f;
  tone.sweepTo = 880;
  tone.lowPassHz = 3000;
  tone.lowPassEndHz = 400;
  tone.vibratoCents = 5;
  for (auto _ : state) {
    orb::Synth tape(1.f);
    tape.AddTone(tone, 0);
    benchmark::DoNotOptimize(tape.samples().data());
  }
}
BENCHMARK(BM_OneSecondOfVoice)->Unit(benchmark::kMicrosecond);

// Frames of an engine whose one source plays the music on the (dummy) device from the first
// frame, as the first scene does: how many frames pass before the music is heard, and what the
// longest of them costs (budget: the making slice of 2 ms plus one step, about 1.5 ms).
void BM_FramesWhileTheMusicIsMade(benchmark::State& state) {
  orb::CounterBudget(state, "longest_frame_ms", 1.5);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  using Clock = std::chrono::steady_clock;
  double longest = 0, frames = 0, total = 0;
  for (auto _ : state) {
    orb::Engine engine;
    auto& music = engine.CreateObject("music").AddComponent<orb::AudioSource>();
    music.SetClip(orb::Clips::MakeBgm());
    music.loop = true;
    music.Play();
    int n = 0;
    double sum = 0;
    while (!music.clip()->made() && n < 1000) {
      const Clock::time_point start = Clock::now();
      engine.Frame(1.f / 60);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      longest = std::max(longest, ms);
      sum += ms;
      ++n;
    }
    frames = n;
    total = sum;
  }
  state.counters["frames_until_heard"] = frames;
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames_total_ms"] = total;
}
BENCHMARK(BM_FramesWhileTheMusicIsMade)->Unit(benchmark::kMillisecond)->Iterations(5);

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

int WriteClips(const std::string& dir) {
  int failures = 0;
  for (const orb::NamedClip& c : orb::Clips::MakeGameClips()) {
    const orb::AudioClip& clip = *c.clip;
    const std::string path = dir + "/" + c.name + ".wav";
    if (!orb::WriteWav(path, clip)) ++failures;
    std::vector<float> s(clip.frameCount());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = clip.Sample(i);
    double peak = 0, sum = 0, sq = 0;
    for (float v : s) {
      peak = std::fmax(peak, std::fabs(v));
      sum += v;
      sq += double(v) * v;
    }
    const double n = s.empty() ? 1 : double(s.size());
    // The step from the last sample back to the first: what a loop's seam sounds like.
    const double seam = s.empty() ? 0 : std::fabs(double(s.front()) - s.back());
    std::printf("%-14s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS  mean %+.5f  first %+.4f last %+.4f seam %.4f  %s\n",
                c.name.c_str(), clip.length(), Db(peak), Db(std::sqrt(sq / n)), sum / n,
                s.empty() ? 0.0 : s.front(), s.empty() ? 0.0 : s.back(), seam, path.c_str());
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--wav-dir=", 10) == 0) return WriteClips(argv[i] + 10);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
