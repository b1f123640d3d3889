// Start-up synthesis of the game's clips, plus `--wav-dir=DIR`, which writes the four clips as
// WAV files and prints their levels instead of benchmarking, for checking them with other tools.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/Clips.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

namespace {

void BM_AllFourClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orb::Clips::MakeGameClips());
}
BENCHMARK(BM_AllFourClips)->Unit(benchmark::kMillisecond);

void BM_Bgm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orb::Clips::MakeBgm());
}
BENCHMARK(BM_Bgm)->Unit(benchmark::kMillisecond);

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

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

int WriteClips(const std::string& dir) {
  int failures = 0;
  for (const orb::NamedClip& c : orb::Clips::MakeGameClips()) {
    const orb::AudioClip& clip = *c.clip;
    const std::string path = dir + "/" + c.name + ".wav";
    if (!orb::WriteWav(path, clip)) ++failures;
    const auto& s = clip.monoSamples();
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
