#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"

namespace orb {
namespace {

// Records what the runner asks for, one entry per call, with the frame it happened in.
class FakeHost : public RunnerHost {
 public:
  int frame = 0;
  std::vector<std::string> calls;
  std::optional<Vec2> buttonCenter;
  std::set<std::string> names;  // objects that exist, shown or not
  std::string shotError;        // what Screenshot answers

  void QueuePointer(Pointer p, Vec2 at) override {
    const char* name = p == Pointer::Down ? "down" : p == Pointer::Move ? "move" : "up";
    calls.push_back(std::to_string(frame) + ":" + name + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
  std::optional<Vec2> CenterOf(const std::string&) override { return buttonCenter; }
  bool HasObject(const std::string& name) override { return names.count(name) > 0; }
  void SetTilt(Vec3 t) override { calls.push_back("tilt " + std::to_string(int(t.x))); }
  void SetDate(LocalDate d) override { calls.push_back("date " + std::to_string(d.year * 10000 + d.month * 100 + d.day)); }
  std::string Screenshot(const std::string& p) override {
    calls.push_back("shot " + p);
    return shotError;
  }
  void PrintState() override { calls.push_back(std::to_string(frame) + ":state"); }
  void AdWatch() override { calls.push_back("ad watch"); }
  void AdClose() override { calls.push_back("ad close"); }

  // Runs the script to its end and returns the number of frames it took; `failure` gets
  // "LINE: reason" when a command failed.
  int Run(const std::string& script, std::string* failure = nullptr) {
    auto parsed = ParseScript(script);
    EXPECT_TRUE(parsed.ok()) << parsed.errorLine << ": " << parsed.error;
    ScriptRunner runner(parsed.commands);
    while (runner.Step(*this)) ++frame;
    if (failure) *failure = runner.failed() ? std::to_string(runner.errorLine()) + ": " + runner.error() : "";
    EXPECT_TRUE(failure || !runner.failed()) << runner.error();
    return frame;
  }
};

TEST(ScriptRunnerTest, ParsesCommentsBlankLinesAndEveryCommand) {
  auto p = ParseScript(
      "# a comment\n\nframes 3\nwait 0.5  # half a second\ndown 1 2\nmove 3 4\nup 5 6\ndrag 0 0 100 0 4\n"
      "tap 7 8\npress button_Start\ntilt 0.5 -1 0\ndate 2024-03-05\nscreenshot out.png\nstate\nad watch\nad close\nquit\n");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.commands.size(), 15u);
  EXPECT_EQ(p.commands[1].frames, 30);
  EXPECT_EQ(p.commands[0].line, 3);
}

TEST(ScriptRunnerTest, BadLinesReportTheirNumberAndReason) {
  struct Case {
    std::string text;
    int line;
    std::string reason;  // checked when given
  };
  const std::vector<Case> cases = {
      {"frames 1\njump 3\n", 2, "unknown command 'jump'"},
      {"frames -1", 1, "frames needs a whole count from 0 to 2147483647"},
      {"frames 2147483648", 1, "frames needs a whole count from 0 to 2147483647"},
      {"drag 1 2 3", 1, ""},
      {"drag 1 2 3 4 0", 1, "drag FRAMES must be from 1 to 100000"},
      {"drag 1 2 3 4 100001", 1, "drag FRAMES must be from 1 to 100000"},
      {"wait 1e7", 1, "wait needs seconds from 0 to 1000000"},
      {"wait -0.5", 1, "wait needs seconds from 0 to 1000000"},
      {"date 2024-13-01", 1, ""},
      {"screenshot out.jpg", 1, ""},
      {"ad maybe", 1, ""},
      {"tap 1 nan", 1, ""},
      {"wait", 1, ""},
      {"state now", 1, ""},
      {"\n\ndown x 1", 3, ""},
      {"frames 1 2", 1, ""},
      {"press", 1, ""},
      // A NUL or another control byte inside a word is shown, not left to cut the message.
      {std::string("jump\0xyz 1\n", 11), 1, "unknown command 'jump\\x00xyz'"},
      {"state\n\x1b[2Jwipe\n", 2, "unknown command '\\x1b[2Jwipe'"},
      {"state\n" + std::string(kMaxScriptLineBytes + 1, ' ') + "\nstate\n", 2, "line longer than 1 MiB"},
  };
  for (const auto& [text, line, reason] : cases) {
    auto p = ParseScript(text);
    EXPECT_FALSE(p.ok()) << text.substr(0, 40);
    EXPECT_EQ(p.errorLine, line) << text.substr(0, 40);
    EXPECT_FALSE(p.error.empty());
    if (!reason.empty()) {
      EXPECT_EQ(p.error, reason);
    }
    EXPECT_EQ(p.error.find('\0'), std::string::npos);
  }
  EXPECT_TRUE(ParseScript(std::string(kMaxScriptLineBytes, ' ') + "\nstate\n").ok()) << "1 MiB exactly is a line";
}

TEST(ScriptRunnerTest, DragPressesMovesEvenlyAndReleasesOneFrameEach) {
  FakeHost host;
  int frames = host.Run("drag 0 10 100 10 4\nstate\n");
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:down 0,10", "1:move 25,10", "2:move 50,10", "3:move 75,10",
                                                  "4:move 100,10", "5:up 100,10", "6:state"}));
}

TEST(ScriptRunnerTest, FramesAndInstantCommandsInterleave) {
  FakeHost host;
  int frames = host.Run("state\nframes 2\nstate\nframes 0\ntap 5 5\nstate\n");
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state", "2:state", "2:down 5,5", "3:up 5,5", "4:state"}));
}

TEST(ScriptRunnerTest, PressOfAHiddenObjectDoesNothingAndOfAnUnknownNameFails) {
  FakeHost host;
  host.names = {"button_Hidden"};
  std::string failure;
  EXPECT_EQ(host.Run("press button_Hidden\nstate\n", &failure), 0);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state"}));

  host.calls.clear();
  EXPECT_EQ(host.Run("state\npress button_Hiden\nstate\n", &failure), 0);
  EXPECT_EQ(failure, "2: press: no UI object is named 'button_Hiden'");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state"})) << "nothing after the failed line";

  host.buttonCenter = Vec2{10, 20};
  host.calls.clear();
  host.frame = 0;
  host.Run("press something\n");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:down 10,20", "1:up 10,20"}));
}

TEST(ScriptRunnerTest, AScreenshotThatIsNotSavedEndsTheRunWithItsReason) {
  FakeHost host;
  host.shotError = "Is a directory";
  std::string failure;
  EXPECT_EQ(host.Run("frames 2\nscreenshot shots/x.png\nframes 5\nstate\n", &failure), 2);
  EXPECT_EQ(failure, "2: screenshot shots/x.png not saved: Is a directory");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"shot shots/x.png"}));
}

// A scratch folder for script files, removed afterwards.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-script-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir;
};

TEST_F(ScriptFileTest, AFolderOrAMissingFileIsAReasonNotAnEmptyScript) {
  std::string text = "left over";
  EXPECT_EQ(ReadScriptText(dir, text), "Is a directory");
  EXPECT_EQ(ReadScriptText(dir + "/missing.txt", text), "No such file or directory");
  EXPECT_EQ(ReadScriptText(Write("ok.txt", "frames 1\nstate\n"), text), "");
  EXPECT_EQ(text, "frames 1\nstate\n");
}

TEST_F(ScriptFileTest, ReadingStopsInsideALineThatIsTooLong) {
  std::string text;
  // A stream without line ends: read no further than the limit and a chunk, then the parse
  // names line 1.
  ASSERT_EQ(ReadScriptText("/dev/zero", text), "");
  EXPECT_GT(text.size(), kMaxScriptLineBytes);
  EXPECT_LE(text.size(), kMaxScriptLineBytes + 65536);
  auto p = ParseScript(text);
  EXPECT_EQ(p.errorLine, 1);
  EXPECT_EQ(p.error, "line longer than 1 MiB");

  // Many short lines, more than the limit in all, are read whole.
  std::string many;
  while (many.size() <= 2 * kMaxScriptLineBytes) many += "frames 1\n";
  ASSERT_EQ(ReadScriptText(Write("many.txt", many), text), "");
  EXPECT_EQ(text, many);
  EXPECT_TRUE(ParseScript(text).ok());

  std::string longLine = "state\nstate\n" + std::string(3 * kMaxScriptLineBytes, 'x');
  ASSERT_EQ(ReadScriptText(Write("long.txt", longLine), text), "");
  EXPECT_LT(text.size(), longLine.size());
  EXPECT_EQ(ParseScript(text).errorLine, 3);
}

TEST(ScriptRunnerTest, QuitEndsTheRunAtOnce) {
  FakeHost host;
  EXPECT_EQ(host.Run("frames 1\nquit\nstate\n"), 1);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace orb
