#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  }
  ~BenchFolder() {
    orb::DataFolder::SetPath("");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// One preference write: serialise the whole store and replace the file (fsync included).
void BM_PrefsSetIntWriteThrough(benchmark::State& state) {
  BenchFolder folder;
  int i = 0;
  for (auto _ : state) orb::PlayerPrefs::SetInt("_PlayTimes", ++i);
}
BENCHMARK(BM_PrefsSetIntWriteThrough)->Unit(benchmark::kMicrosecond);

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
