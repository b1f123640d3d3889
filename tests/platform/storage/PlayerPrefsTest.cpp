#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/StorageFixture.h"

namespace orb {
namespace {

using test::StorageFixture;
using PlayerPrefsTest = StorageFixture;

TEST_F(PlayerPrefsTest, ChangesReachTheDiskAtFlushAndSurviveARelaunch) {
  const std::string file = PlayerPrefs::FilePath();
  EXPECT_EQ(file, folder + "/prefs.json");

  PlayerPrefs::SetInt("_PlayTimes", 3);
  EXPECT_FALSE(std::filesystem::exists(file)) << "held until the flush";
  PlayerPrefs::Flush();
  EXPECT_EQ(ReadDisk(file), R"({"i":{"_PlayTimes":3},"f":{}})");
  PlayerPrefs::SetInt("NEG", INT_MIN);
  PlayerPrefs::SetInt("MAX", INT_MAX);
  PlayerPrefs::SetFloat("AUDIO_VOLUME", 0.7f);
  PlayerPrefs::SetFloat("ONE", 1.f);
  EXPECT_EQ(ReadDisk(file), R"({"i":{"_PlayTimes":3},"f":{}})");
  PlayerPrefs::Flush();
  EXPECT_EQ(ReadDisk(file),
            R"({"i":{"MAX":2147483647,"NEG":-2147483648,"_PlayTimes":3},"f":{"AUDIO_VOLUME":0.7,"ONE":1.0}})");

  // Nothing changed: the file is not replaced (a second name still sees the same file).
  const std::string link = folder + "/link";
  std::filesystem::create_hard_link(file, link);
  PlayerPrefs::Flush();
  EXPECT_TRUE(std::filesystem::equivalent(file, link));
  // Values set to what they hold change nothing either, of either kind.
  PlayerPrefs::SetInt("_PlayTimes", 3);
  PlayerPrefs::SetFloat("AUDIO_VOLUME", 0.7f);
  PlayerPrefs::Flush();
  EXPECT_TRUE(std::filesystem::equivalent(file, link));
  // The same number of the other kind is a change.
  PlayerPrefs::SetFloat("_PlayTimes", 3.f);
  PlayerPrefs::Flush();
  EXPECT_FALSE(std::filesystem::equivalent(file, link));
  EXPECT_NE(ReadDisk(file).find(R"("f":{"AUDIO_VOLUME":0.7,"ONE":1.0,"_PlayTimes":3.0})"), std::string::npos);
  std::filesystem::remove(link);
  PlayerPrefs::SetInt("_PlayTimes", 3);
  PlayerPrefs::Flush();

  PlayerPrefs::Load();  // a relaunch: memory dropped, values come from the file
  EXPECT_EQ(PlayerPrefs::GetInt("_PlayTimes"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("NEG"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("MAX"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 0.7f);
  EXPECT_EQ(PlayerPrefs::GetFloat("ONE"), 1.f);
  EXPECT_EQ(PlayerPrefs::GetInt("ONE"), 0);  // 1.0 stays a float across the relaunch
  using V = PlayerPrefs::Value;
  EXPECT_EQ(PlayerPrefs::All(), (std::vector<std::pair<std::string, V>>{
                                    {"AUDIO_VOLUME", V(0.7f)}, {"MAX", V(INT_MAX)}, {"NEG", V(INT_MIN)},
                                    {"ONE", V(1.f)}, {"_PlayTimes", V(3)}}));
  EXPECT_TRUE(LogLinesStartingWith("prefs:").empty());
}

// The day-change rule stores four counters in one frame; the file is replaced once, at the
// frame's end, and holds all four after it.
class DayChange : public Behaviour {
 public:
  std::function<std::string()> readDisk;
  std::string diskDuringUpdate;
  void Update() override {
    for (const char* key : {"M_WATCH_ADS_TIME", "INTER_REQUEST_TIME", "REWARD_REQUEST_TIME_NAME"})
      PlayerPrefs::SetInt(key, 0);
    PlayerPrefs::SetInt("NOW_TIME", 2024112);
    diskDuringUpdate = readDisk();
  }
};

TEST_F(PlayerPrefsTest, AFrameWritesItsChangesOnceAtItsEnd) {
  const std::string file = PlayerPrefs::FilePath();
  PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 7);
  PlayerPrefs::SetInt("NOW_TIME", 2024111);
  PlayerPrefs::Flush();
  const std::string before = ReadDisk(file);

  Engine engine;
  DayChange& change = engine.CreateObject("ads").AddComponent<DayChange>();
  change.readDisk = [&] { return ReadDisk(file); };
  engine.Frame(1.f / 60);
  EXPECT_EQ(change.diskDuringUpdate, before) << "nothing written inside the frame";
  EXPECT_EQ(ReadDisk(file),
            R"({"i":{"INTER_REQUEST_TIME":0,"M_WATCH_ADS_TIME":0,"NOW_TIME":2024112,"REWARD_REQUEST_TIME_NAME":0},"f":{}})");

  // A full-screen ad suspends the game, but its notifications still count: those changes are
  // written by the suspended frame too.
  engine.SetSuspended(true);
  PlayerPrefs::SetInt("M_WATCH_ADS_TIME", 1);
  engine.Frame(1.f / 60);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetInt("M_WATCH_ADS_TIME"), 1);
}

TEST_F(PlayerPrefsTest, AbsentOrOtherKindReadsTheDefault) {
  EXPECT_EQ(PlayerPrefs::GetInt("_HadRate"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetInt("_HadRate", 7), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("_HadRate"));
  EXPECT_FALSE(DataFolder::Exists(PlayerPrefs::FilePath()));  // reading creates no file

  PlayerPrefs::SetFloat("X", 2.5f);
  EXPECT_TRUE(PlayerPrefs::HasKey("X"));
  EXPECT_EQ(PlayerPrefs::GetInt("X"), 0);
  PlayerPrefs::SetInt("X", 2);  // the last Set decides the kind
  EXPECT_EQ(PlayerPrefs::GetFloat("X"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetInt("X"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("X"));
  PlayerPrefs::Load();  // writes the deletion first
  EXPECT_FALSE(PlayerPrefs::HasKey("X"));
  EXPECT_EQ(ReadDisk(PlayerPrefs::FilePath()), R"({"i":{},"f":{}})");
}

TEST_F(PlayerPrefsTest, AnotherFolderHasItsOwnValues) {
  PlayerPrefs::SetInt("K", 1);
  PlayerPrefs::Flush();
  const std::string first = folder;
  DataFolder::SetPath(root + "/other");
  ASSERT_TRUE(DataFolder::EnsureWritable());
  EXPECT_EQ(PlayerPrefs::GetInt("K"), 0);
  PlayerPrefs::SetInt("K", 2);
  DataFolder::SetPath(first);
  EXPECT_EQ(PlayerPrefs::GetInt("K"), 1);
  PlayerPrefs::Flush();  // the other folder's unwritten change is dropped, never written here
  EXPECT_EQ(ReadDisk(PlayerPrefs::FilePath()), R"({"i":{"K":1},"f":{}})");
  EXPECT_FALSE(std::filesystem::exists(root + "/other/prefs.json"));
}

struct BadFileCase {
  const char* name;
  std::string content;
  bool goodKeySurvives;  // "GOOD":4 sits beside the bad entries and is still readable
  friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
};

std::string TenMegabyteFile() {
  std::string s = R"({"i":{"K":1,"GOOD":4},"f":{"V":1.0}})";
  s.append(10 * 1024 * 1024, ' ');
  return s;
}

std::string BinaryNoise() {
  std::string s;
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    s.push_back(static_cast<char>(x >> 16));
  }
  s[0] = '{';  // looks like an object for one byte
  return s;
}

// A valid store padded with spaces to one byte over 1 MiB.
std::string OverTheCap() {
  std::string s = R"({"i":{"K":1,"GOOD":4},"f":{"V":1.0}})";
  s.resize((1 << 20) + 1, ' ');
  return s;
}

// "K" holds arrays nested `depth` deep (the store's own two levels come on top), before the
// good key and "f" (whose one value has the wrong type).
std::string DeeplyNested(int depth) {
  return R"({"i":{"K":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"GOOD":4},"f":{"V":"x"}})";
}

class PrefsBadFileTest : public StorageFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, GivesDefaultsOneLogLineAndIsReplacedByTheNextWrite) {
  WriteDisk(PlayerPrefs::FilePath(), GetParam().content);
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetInt("K"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("V"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetInt("GOOD"), GetParam().goodKeySurvives ? 4 : 0);
  auto lines = LogLinesStartingWith("prefs:");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(PlayerPrefs::FilePath()), std::string::npos);

  PlayerPrefs::SetInt("NEW", 1);
  PlayerPrefs::Flush();
  EXPECT_EQ(ReadDisk(PlayerPrefs::FilePath()), GetParam().goodKeySurvives ? R"({"i":{"GOOD":4,"NEW":1},"f":{}})"
                                                                          : R"({"i":{"NEW":1},"f":{}})");
  PlayerPrefs::Load();
  EXPECT_EQ(PlayerPrefs::GetInt("NEW"), 1);
  EXPECT_TRUE(LogLinesStartingWith("prefs:").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefsBadFileTest,
    ::testing::Values(
        BadFileCase{"Empty", "", false},
        BadFileCase{"Truncated", R"({"i":{"K":1,"GOOD":4},"f":{"V":1.)", false},
        BadFileCase{"WrongEntryTypes", R"({"i":{"K":"one","GOOD":4,"L":1.5,"M":null},"f":{"V":true,"W":[1]}})", true},
        BadFileCase{"WrongSectionTypes", R"({"i":[1,2],"f":{"V":1.0}})", false},
        BadFileCase{"HugeNumbers",
                    R"({"i":{"K":2147483648,"GOOD":4,"M":-2147483649,"U":18446744073709551616},"f":{"V":1e300}})", true},
        BadFileCase{"BinaryNoise", BinaryNoise(), false},
        BadFileCase{"ForeignRecord", R"({"BestScore":123})", false},
        BadFileCase{"TopLevelArray", R"([{"i":{"K":1},"f":{}}])", false},
        BadFileCase{"TenMegabytes", TenMegabyteFile(), false},
        BadFileCase{"OneByteOverTheCap", OverTheCap(), false},
        BadFileCase{"DeeplyNested", DeeplyNested(100000), false},
        BadFileCase{"NestedPastTheLimit", DeeplyNested(json_record::kMaxDepth - 1), false},
        BadFileCase{"NestedValueWithinTheLimit", DeeplyNested(json_record::kMaxDepth - 2), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
