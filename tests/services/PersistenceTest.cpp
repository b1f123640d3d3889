/*
 * Checks how the best score reaches the disk and comes back: records are saved as JSON in one file
 * of the fixture's folder, and tests compare raw bytes, loaded values and log lines. ReadDisk and
 * WriteDisk bypass the save code, so either half of the round trip can be tested alone. Text that
 * yields no usable score loads as 0, and the missing-file line is expected only when there is no
 * file. Counting that line empties the log, so the order of loads and counts matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/ui/Text.h"
#include "services/Save.h"
#include "services/SaveByJson.h"
#include "services/SaveData.h"
#include "services/Save_test.h"

namespace orb::test {
namespace {

using Lines = std::vector<std::string>;
// Compared with whole log lines, so it must match the logged text letter for letter.
const char* const kMissingLine = "ERROE,Data has been dele";

class PersistenceTest : public ServicesFixture {
 protected:
  std::string File() const { return folder + "/JsonData.text"; }
  // Binary mode keeps the bytes as they are on disk. A missing file also gives an empty string, so
  // a test that must tell the two apart checks for existence as well.
  std::string ReadDisk() const {
    std::ifstream in(File(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Replaces all earlier content. The stream closes on return, so the bytes are in the file before
  // the next load.
  void WriteDisk(const std::string& bytes) const {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  /// Log lines since the last call that are the missing-file line.
  static int MissingLines() {
    int n = 0;
    // Taking the lines empties the sink, so lines of other kinds are lost to later checks too.
    for (auto& line : LogSink::TakeRecent()) n += line == kMissingLine ? 1 : 0;
    return n;
  }
  Save& MakeSave() { return engine.CreateObject("Save").AddComponent<Save>(); }
};

TEST_F(PersistenceTest, NoFileLogsTheLineAndGivesZero) {
  Save& save = MakeSave();
  EXPECT_EQ(Save::instance.get(), &save);
  EXPECT_EQ(save.mLoad().BestScore, 0);
  EXPECT_EQ(LogLinesStartingWith("ERROE"), Lines{kMissingLine});
  EXPECT_FALSE(std::filesystem::exists(File())) << "loading creates nothing";
}

TEST_F(PersistenceTest, SaveWritesExactlyTheCompactRecord) {
  MakeSave().mSave(SaveData{123});
  EXPECT_EQ(ReadDisk(), "{\"BestScore\":123}");
  // Two braces, 11 characters of quoted key, a colon and three digits make 17, so no space or
  // newline is written.
  EXPECT_EQ(ReadDisk().size(), 17u);
}

TEST_F(PersistenceTest, TheBestScoreIsKeptAgainstALowerScore) {
  Save& save = MakeSave();
  save.mSave(SaveData{500});
  // What the play screen does at a death with score 300.
  SaveData data = save.mLoad();
  // The comparison is done by the caller: 300 does not beat 500, so the loaded record goes back
  // unchanged.
  if (300 > data.BestScore) data.BestScore = 300;
  save.mSave(data);
  EXPECT_EQ(ReadDisk(), "{\"BestScore\":500}");
  EXPECT_EQ(MissingLines(), 0);
}

// One file text and the score a load must give for it. The name becomes part of the test name, so
// it has to be unique and made of letters and digits.
struct FileCase {
  const char* name;
  std::string text;
  int bestScore;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// A record followed by spaces up to `size` bytes.
std::string PaddedRecord(size_t size) {
  // Spaces after a JSON value are allowed, so only the length can make a load refuse this text. A
  // size below the record's 16 characters would cut the record itself.
  std::string text = "{\"BestScore\":42}";
  text.resize(size, ' ');
  return text;
}

class PersistenceFileTest : public PersistenceTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PersistenceFileTest, AnExistingFileLoadsWithoutTheLogLine) {
  WriteDisk(GetParam().text);
  EXPECT_EQ(SaveByJson::Load<SaveData>().BestScore, GetParam().bestScore);
  EXPECT_EQ(MissingLines(), 0);
}

// A missing key, a score of the wrong type and broken text all give 0, while extra keys and spaces
// do no harm. The size limit is inclusive: one byte more turns 42 into 0. The nested row is
// well-formed and holds 7, yet must give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, PersistenceFileTest,
    ::testing::Values(FileCase{"Record", "{\"BestScore\":500}", 500}, FileCase{"OtherKey", "{\"num\":5}", 0},
                      FileCase{"ExtraKey", "{\"BestScore\":42,\"x\":1}", 42}, FileCase{"Empty", "", 0},
                      FileCase{"CutShort", "{\"BestScore\":", 0}, FileCase{"Array", "[17]", 0},
                      FileCase{"ScoreAsText", "{\"BestScore\":\"9\"}", 0},
                      FileCase{"Spaced", " {\"BestScore\" : 7}\n", 7},
                      FileCase{"ScoreAsFraction", "{\"BestScore\":500.0}", 500},
                      FileCase{"AtTheSizeLimit", PaddedRecord(SaveByJson::kMaxFileBytes), 42},
                      FileCase{"OverTheSizeLimit", PaddedRecord(SaveByJson::kMaxFileBytes + 1), 0},
                      FileCase{"DeeplyNested",
                               "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"BestScore\":7}", 0}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// No game scores below 0: a stored negative best is shown and kept as 0, not as "-1".
TEST_F(PersistenceTest, ANegativeStoredBestReadsAsZero) {
  // The second value is the smallest 32-bit int, whose negation does not fit in an int.
  for (const char* text : {"{\"BestScore\":-1}", "{\"BestScore\":-2147483648}"}) {
    WriteDisk(text);
    EXPECT_EQ(MakeSave().mLoad().BestScore, 0) << text;
  }
}

// A save that fails (a disk that filled up during the run) must not make the next death read
// the older file: the best the run showed never falls from game to game.
TEST_F(PersistenceTest, AFailedSaveIsWhatTheNextLoadOfTheRunGives) {
  WriteDisk("{\"BestScore\":100}");
  Save& save = MakeSave();
  std::vector<int> shown;
  {
    // Saves fail while this object lives; the inner braces end that before the file is read below.
    FileSizeLimit tiny(4);
    for (int score : {2266, 1957, 1922}) {
      // The first load gives 100 from the file, so 2266 wins. Its save fails, but the next loads
      // give 2266, which 1957 and 1922 do not beat; rereading the file would give 100 and show
      // 1957.
      SaveData data = save.mLoad();
      if (score > data.BestScore) data.BestScore = score;
      save.mSave(data);
      shown.push_back(data.BestScore);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{2266, 2266, 2266}));
  EXPECT_EQ(ReadDisk(), "{\"BestScore\":100}");
  EXPECT_EQ(LogLinesStartingWith("storage: could not write").size(), 3u) << "each failed save is logged";
}

// Written by another version as 500.0: a lower score must not replace it.
TEST_F(PersistenceTest, AWholeScoreWrittenWithAFractionIsKeptAgainstALowerScore) {
  WriteDisk("{\"BestScore\":500.0}");
  Save& save = MakeSave();
  // If the fraction made this load give 0, the 300 below would win and overwrite the 500.
  SaveData data = save.mLoad();
  if (300 > data.BestScore) data.BestScore = 300;
  save.mSave(data);
  EXPECT_EQ(ReadDisk(), "{\"BestScore\":500}");
}

TEST_F(PersistenceTest, RemoveDataEmptiesTheFileAndTheNextLoadIsQuiet) {
  SaveByJson::RemoveData();
  EXPECT_FALSE(std::filesystem::exists(File())) << "no file, nothing to empty";
  SaveByJson::Save(SaveData{77});
  SaveByJson::RemoveData();
  ASSERT_TRUE(std::filesystem::exists(File()));
  // Emptied is not deleted: the file still exists, so the load below gives 0 without the
  // missing-file line.
  EXPECT_EQ(ReadDisk(), "");
  EXPECT_EQ(SaveByJson::Load<SaveData>().BestScore, 0);
  EXPECT_EQ(MissingLines(), 0);
}

TEST_F(PersistenceTest, ClearDataDeletesTheFileWithinOneFrame) {
  Save& save = MakeSave();
  save.mSave(SaveData{88});
  engine.Frame(1.f / 60);
  ASSERT_TRUE(std::filesystem::exists(File())) << "the switch is off: nothing happens";
  // The switch is acted on during a frame, which also turns it off again.
  save.clearData = true;
  engine.Frame(1.f / 60);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_FALSE(save.clearData);
  // Drops what was logged so far, so the one line counted below belongs to the next load.
  LogSink::TakeRecent();
  // Gives 0 and not the 88 saved earlier, so no remembered record outlives the deletion.
  EXPECT_EQ(save.mLoad().BestScore, 0);
  EXPECT_EQ(MissingLines(), 1);
  save.clearData = true;  // with no file the switch only turns itself off
  engine.Frame(1.f / 60);
  EXPECT_FALSE(save.clearData);
}

TEST_F(PersistenceTest, ASaveReplacesTheFileInsteadOfRewritingItInPlace) {
  SaveByJson::Save(SaveData{500});
  // A second name for the old file: an in-place rewrite would change what it reads.
  const std::string oldName = folder + "/old.link";
  std::filesystem::create_hard_link(File(), oldName);
  SaveByJson::Save(SaveData{600});
  EXPECT_EQ(ReadDisk(), "{\"BestScore\":600}");
  std::ifstream old(oldName, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string oldText((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_EQ(oldText, "{\"BestScore\":500}");
  std::vector<std::string> names;
  // Lists the folder to catch a temporary file left over from the replacement.
  for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  for (const std::string& name : names)
    EXPECT_TRUE(name == "JsonData.text" || name == "old.link" || name == "prefs.json") << "left behind: " << name;
}

TEST_F(PersistenceTest, TestComponentWritesItsOwnRecordIntoTheBestScoreFile) {
  GameObject& object = engine.CreateObject("Save_test");
  Text& label = engine.CreateObject("test", &object.transform()).AddComponent<Text>();
  Save_test& tester = object.AddComponent<Save_test>();
  tester.test = Ref<Text>(&label);
  engine.Frame(1.f / 60);
  for (int i = 0; i < 5; ++i) tester.add();
  EXPECT_EQ(label.text, "5");
  // Writes to the same file as the best score and replaces all of it, so the score load below
  // finds only num and gives 0.
  tester.Save();
  EXPECT_EQ(ReadDisk(), "{\"num\":5}");
  EXPECT_EQ(SaveByJson::Load<SaveData>().BestScore, 0) << "no BestScore member";

  // With both keys present the component has to pick out num, 12, and show it on the label in
  // place of 5.
  WriteDisk("{\"num\":12,\"BestScore\":3}");
  tester.Load();
  EXPECT_EQ(tester.record().num, 12);
  EXPECT_EQ(label.text, "12");
}

}  // namespace
}  // namespace orb::test
