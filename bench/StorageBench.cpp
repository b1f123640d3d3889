#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Budget.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

struct SaveData {
  int BestScore = 0;
  ORB_JSON_RECORD(SaveData, BestScore)
};

// A data folder holding the dozen keys the game uses, removed when the benchmark ends.
struct BenchFolder {
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
    orb::LogSink::SetEcho(false);
    orb::DataFolder::SetPath(path);
    orb::DataFolder::EnsureWritable();
    for (const char* key : {"_SoundTimes", "_PlayTimes", "_QuitTimes", "_HadRate", "_PlayTimesWatchAds",
                            "_mSkill_Play_Times", "M_WATCH_ADS_TIME", "NOW_TIME", "INTER_REQUEST_TIME",
                            "REWARD_REQUEST_TIME_NAME"})
      orb::PlayerPrefs::SetInt(key, 1);
    orb::PlayerPrefs::SetFloat("AUDIO_VOLUME", 1.f);
    orb::PlayerPrefs::Flush();
  }
  ~BenchFolder() {
    orb::DataFolder::SetPath("");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// One preference write: serialise the whole store and replace the file (fsync included).
void BM_PrefsSetIntAndFlush(benchmark::State& state) {
  BenchFolder folder;
  int i = 0;
  for (auto _ : state) {
    orb::PlayerPrefs::SetInt("_PlayTimes", ++i);
    orb::PlayerPrefs::Flush();
  }
}
BENCHMARK(BM_PrefsSetIntAndFlush)->Unit(benchmark::kMicrosecond);

// The day-change rule of the ads manager: three counters back to 0 and the new day number, all
// in one frame.
class DayChange : public orb::Behaviour {
 public:
  void Update() override {
    ++day;
    for (const char* key : {"M_WATCH_ADS_TIME", "INTER_REQUEST_TIME", "REWARD_REQUEST_TIME_NAME"})
      orb::PlayerPrefs::SetInt(key, 0);
    orb::PlayerPrefs::SetInt("NOW_TIME", day);
  }
  int day = 2024000;
};

// One whole frame that makes a day change's four preference writes. Budget: 1.5 ms on this disk,
// about one file replacement (four, one per write, took 3 ms; a phone's flash is several times
// slower, and a frame has 16.7 ms).
void BM_FrameWithDayChange(benchmark::State& state) {
  orb::Budget(state, 1.5);
  BenchFolder folder;
  orb::Engine engine;
  engine.CreateObject("ads").AddComponent<DayChange>();
  engine.Frame(1.f / 60);
  for (auto _ : state) engine.Frame(1.f / 60);
}
BENCHMARK(BM_FrameWithDayChange)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(orb::PlayerPrefs::GetInt("_PlayTimes"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_BestScoreSaveAndLoad(benchmark::State& state) {
  BenchFolder folder;
  const std::string file = folder.path + "/JsonData.text";
  int i = 0;
  for (auto _ : state) {
    orb::DataFolder::WriteAtomic(file, orb::ToJson(SaveData{++i}));
    benchmark::DoNotOptimize(orb::FromJson<SaveData>(*orb::DataFolder::ReadAll(file)).BestScore);
  }
}
BENCHMARK(BM_BestScoreSaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
