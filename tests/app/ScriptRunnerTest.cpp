/*
 * Tests a small script language that drives the app: turning lines into commands, reading a script
 * piece by piece, and running it against a host. The caller calls Step once per frame and advances
 * the frame counter as long as Step returns true; within one Step the runner carries out instant
 * commands until one needs a frame to pass. The fake host logs the requests in order, several with
 * their frame number, so comparing the log checks order and timing together. A command that fails
 * ends the run and leaves its line and reason in the runner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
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
  // Counts the Step calls that returned true. Run does not reset it, so a second Run on the same
  // host carries on from the old count.
  int frame = 0;
  std::vector<std::string> calls;
  // Given for whatever name is asked. When it is empty, HasObject decides between a press that
  // does nothing and one that fails.
  std::optional<Vec2> buttonCenter;
  std::set<std::string> names;  // objects that exist, shown or not
  std::string shotError;        // what Screenshot answers
  std::string stateError;       // what PrintState answers
  int adsShowing = 0;           // full-screen ads still to be watched or closed

  void QueuePointer(Pointer p, Vec2 at) override {
    const char* name = p == Pointer::Down ? "down" : p == Pointer::Move ? "move" : "up";
    // int() cuts toward zero, so a point at 24.99 would be logged as 24. The drag tested below
    // moves in whole steps, which keeps its log exact.
    calls.push_back(std::to_string(frame) + ":" + name + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
  std::optional<Vec2> CenterOf(const std::string&) override { return buttonCenter; }
  bool HasObject(const std::string& name) override { return names.count(name) > 0; }
  void SetTilt(Vec3 t) override { calls.push_back("tilt " + std::to_string(int(t.x))); }
  // Packs the date into one number: 2024-03-05 is logged as 20240305.
  void SetDate(LocalDate d) override { calls.push_back("date " + std::to_string(d.year * 10000 + d.month * 100 + d.day)); }
  std::string Screenshot(const std::string& p) override {
    calls.push_back("shot " + p);
    return shotError;
  }
  std::string PrintState() override {
    calls.push_back(std::to_string(frame) + ":state");
    return stateError;
  }
  std::string AdWatch() override { return Ad("ad watch"); }
  std::string AdClose() override { return Ad("ad close"); }
  // Watching and closing both use up one showing ad. With adsShowing at 1, the first call returns
  // an empty string, which means success, and the next returns the reason. A refused call is not
  // logged.
  std::string Ad(const std::string& what) {
    if (adsShowing == 0) return "no full-screen ad is showing";
    --adsShowing;
    calls.push_back(what);
    return {};
  }

  // Runs the script to its end and returns the number of frames it took; `failure` gets
  // "LINE: reason" when a command failed.
  int Run(const std::string& script, std::string* failure = nullptr) {
    auto parsed = ParseScript(script);
    EXPECT_TRUE(parsed.ok()) << parsed.errorLine << ": " << parsed.error;
    ScriptRunner runner(parsed.commands);
    while (runner.Step(*this)) ++frame;
    // A clean run sets the string to empty, so text left by an earlier run cannot be mistaken for
    // a new failure.
    if (failure) *failure = runner.failed() ? std::to_string(runner.errorLine()) + ": " + runner.error() : "";
    // A caller that passes no string expects success, so a failed run then fails the test. A
    // caller that passes one has to compare it itself.
    EXPECT_TRUE(failure || !runner.failed()) << runner.error();
    return frame;
  }
};

TEST(ScriptRunnerTest, ParsesCommentsBlankLinesAndEveryCommand) {
  auto p = ParseScript(
      "# a comment\n\nframes 3\nwait 0.5  # half a second\ndown 1 2\nmove 3 4\nup 5 6\ndrag 0 0 100 0 4\n"
      "tap 7 8\npress button_Start\ntilt 0.5 -1 0\ndate 2024-03-05\nscreenshot out.png\nstate\nad watch\nad close\nquit\n");
  ASSERT_TRUE(p.ok()) << p.error;
  // The script has 17 lines; the comment and the blank line give no command, which leaves 15.
  ASSERT_EQ(p.commands.size(), 15u);
  // Parsing turns a wait into frames at 60 per second: 0.5 s gives 30.
  EXPECT_EQ(p.commands[1].frames, 30);
  EXPECT_EQ(p.commands[0].line, 3);
}

TEST(ScriptRunnerTest, BadLinesReportTheirNumberAndReason) {
  struct Case {
    std::string text;
    int line;
    std::string reason;  // checked when given
  };
  // Texts that hold a NUL are built with an explicit length, because a string made from a plain
  // literal stops at the first NUL: the 11 bytes of the "jump" row would shrink to 4. The other
  // numbers sit at the edges: 2147483648 is one more than a 32-bit int holds, 1e39 is beyond the
  // largest float, and 1900 was no leap year because a century year must divide by 400.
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
      {"date 2023-02-29", 1, "date 2023-02-29 is no day of the calendar: that month has 28 days"},
      {"date 2024-04-31", 1, "date 2024-04-31 is no day of the calendar: that month has 30 days"},
      {"date 1900-02-29", 1, ""},
      {"tilt 1e39 0 0", 1, "tilt needs X Y Z"},
      // A NUL ends the name the system sees before ".png": "victim.txt" would be written.
      {std::string("screenshot victim.txt\0.png\n", 27), 1,
       "screenshot: the file name 'victim.txt\\x00.png' has a control byte"},
      {"screenshot shot\x7f.png", 1, ""},
      {"state\n\xEF\xBB\xBF" "frames 1\n", 2, ""},  // a byte-order mark only before the first line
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
    // The text is cut to 40 characters so that a failure in the row of over 1 MiB does not flood
    // the output.
    EXPECT_FALSE(p.ok()) << text.substr(0, 40);
    EXPECT_EQ(p.errorLine, line) << text.substr(0, 40);
    EXPECT_FALSE(p.error.empty());
    if (!reason.empty()) {
      EXPECT_EQ(p.error, reason);
    }
    EXPECT_EQ(p.error.find('\0'), std::string::npos);
  }
  // The line end is not counted toward the limit. The last row above has one space more and is
  // refused.
  EXPECT_TRUE(ParseScript(std::string(kMaxScriptLineBytes, ' ') + "\nstate\n").ok()) << "1 MiB exactly is a line";
}

TEST(ScriptRunnerTest, ValuesAtTheEdgesOfTheirForms) {
  // The literal is split after the byte-order mark because a hex escape takes in every hex digit
  // that follows, and the "f" of "frames" is one. 1e-45 and -1e-40 lie below the smallest normal
  // float, about 1.2e-38, and must read as 0 instead of being refused.
  auto p = ParseScript("\xEF\xBB\xBF" "frames 2\ntilt 1e-45 -1e-40 0\ndate 2024-02-29\ndate 2000-02-29\nwait 1e-45\n");
  ASSERT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
  ASSERT_EQ(p.commands.size(), 5u);
  EXPECT_EQ(p.commands[0].frames, 2) << "the byte-order mark is skipped";
  EXPECT_EQ(p.commands[1].tilt.x, 0.f) << "too small to hold reads as 0";
  EXPECT_EQ(p.commands[1].tilt.y, 0.f);
  EXPECT_EQ(p.commands[2].date.day, 29);
  EXPECT_EQ(p.commands[4].frames, 0);
}

TEST(ScriptRunnerTest, DragPressesMovesEvenlyAndReleasesOneFrameEach) {
  FakeHost host;
  int frames = host.Run("drag 0 10 100 10 4\nstate\n");
  // The press takes frame 0, the four moves of 100 / 4 = 25 take frames 1 to 4, and the release
  // takes frame 5. The state command needs no frame of its own and is logged at 6.
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:down 0,10", "1:move 25,10", "2:move 50,10", "3:move 75,10",
                                                  "4:move 100,10", "5:up 100,10", "6:state"}));
}

TEST(ScriptRunnerTest, FramesAndInstantCommandsInterleave) {
  FakeHost host;
  int frames = host.Run("state\nframes 2\nstate\nframes 0\ntap 5 5\nstate\n");
  // "frames 2" leads to frame 2, "frames 0" adds nothing, and the tap takes two frames, one for
  // the press and one for the release: 2 + 0 + 2 = 4.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state", "2:state", "2:down 5,5", "3:up 5,5", "4:state"}));
}

TEST(ScriptRunnerTest, PressOfAHiddenObjectDoesNothingAndOfAnUnknownNameFails) {
  FakeHost host;
  // A known name without a center is how a hidden object looks to the runner.
  host.names = {"button_Hidden"};
  std::string failure;
  EXPECT_EQ(host.Run("press button_Hidden\nstate\n", &failure), 0);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state"}));

  host.calls.clear();
  EXPECT_EQ(host.Run("state\npress button_Hiden\nstate\n", &failure), 0);
  EXPECT_EQ(failure, "2: press: no UI object is named 'button_Hiden'");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state"})) << "nothing after the failed line";

  // The name pressed below is not in names, so a center alone is enough for the press to go
  // through.
  host.buttonCenter = Vec2{10, 20};
  host.calls.clear();
  host.frame = 0;
  host.Run("press something\n");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:down 10,20", "1:up 10,20"}));
}

// Like a press of an unknown name, an ad command with no ad showing, or a state line that
// cannot be written, ends the run at its line rather than passing for done.
TEST(ScriptRunnerTest, ACommandThatCannotBeCarriedOutEndsTheRunAtItsLine) {
  struct Case {
    std::string script;
    int adsShowing;
    std::string stateError;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"frames 1\nad watch\nstate\n", 0, "", "2: ad watch: no full-screen ad is showing"},
      {"ad close\nstate\n", 0, "", "1: ad close: no full-screen ad is showing"},
      {"ad close\nad watch\nstate\n", 1, "", "2: ad watch: no full-screen ad is showing"},
      {"ad watch\nstate\nframes 3\n", 1, "", ""},
      {"frames 1\nstate\nframes 4\n", 0, "No space left on device", "2: state: No space left on device"},
  };
  for (const auto& [script, ads, stateError, want] : cases) {
    FakeHost host;
    host.adsShowing = ads;
    host.stateError = stateError;
    std::string failure;
    host.Run(script, &failure);
    EXPECT_EQ(failure, want) << script;
    if (!want.empty()) {
      // At most one frame passes before the bad line in these rows. If the run went on after the
      // failed state command, "frames 4" would bring the count to 5.
      EXPECT_LE(host.frame, 1) << "nothing runs after the failed line: " << script;
    }
  }
}

TEST(ScriptRunnerTest, AScreenshotThatIsNotSavedEndsTheRunWithItsReason) {
  FakeHost host;
  host.shotError = "Is a directory";
  std::string failure;
  EXPECT_EQ(host.Run("frames 2\nscreenshot shots/x.png\nframes 5\nstate\n", &failure), 2);
  EXPECT_EQ(failure, "2: screenshot shots/x.png not saved: Is a directory");
  // The host logs the attempt before it answers with the error, so the shot is listed although it
  // was not saved. The state command after it is not.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"shot shots/x.png"}));
}

// A scratch folder for script files, removed afterwards.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-script-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer, and pattern holds
    // the real path only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test opens it. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir;
};

TEST_F(ScriptFileTest, AFolderOrAMissingFileIsAReasonNotAnEmptyScript) {
  std::string reason;
  // On POSIX systems a folder can be opened for reading and only the read fails, so a successful
  // open is not enough to accept the path.
  EXPECT_EQ(ScriptReader::Open(dir, reason), nullptr);
  EXPECT_EQ(reason, "Is a directory");
  EXPECT_EQ(ScriptReader::Open(dir + "/missing.txt", reason), nullptr);
  EXPECT_EQ(reason, "No such file or directory");
  auto reader = ScriptReader::Open(Write("ok.txt", "frames 1\nstate\n"), reason);
  ASSERT_NE(reader, nullptr);
  ScriptCommand c;
  ASSERT_TRUE(reader->Next(c));
  EXPECT_EQ(c.kind, ScriptCommand::Kind::Frames);
  ASSERT_TRUE(reader->Next(c));
  EXPECT_EQ(c.kind, ScriptCommand::Kind::State);
  // Next returns false both at the end of the script and on a bad line; failed() tells the two
  // apart.
  EXPECT_FALSE(reader->Next(c));
  EXPECT_FALSE(reader->failed());
}

TEST_F(ScriptFileTest, ReadingStopsInsideALineThatIsTooLong) {
  // A stream without line ends: read no further than the limit and a chunk, then name line 1.
  std::string reason;
  size_t read = 0;
  auto zero = ScriptReader::Open("/dev/zero", reason);
  ASSERT_NE(zero, nullptr);
  // Delivers the same endless zeros as the device, but counts the bytes asked for, which the
  // reader made by Open does not show. A zero byte ends no line, so the first line just keeps
  // growing.
  ScriptReader counted([&](char* buffer, size_t size) -> long {
    std::memset(buffer, 0, size);
    read += size;
    return static_cast<long>(size);
  });
  ScriptCommand c;
  for (ScriptReader* reader : {zero.get(), &counted}) {
    EXPECT_FALSE(reader->Next(c));
    EXPECT_EQ(reader->errorLine(), 1);
    EXPECT_EQ(reader->error(), "line longer than 1 MiB");
  }
  // The reader can notice the excess only after the chunk that crosses the limit, hence the
  // allowance of 65536 bytes.
  EXPECT_LE(read, kMaxScriptLineBytes + 65536);

  // Many short lines, more than the limit in all, are read on.
  std::string many;
  while (many.size() <= 2 * kMaxScriptLineBytes) many += "frames 1\n";
  auto reader = ScriptReader::Open(Write("many.txt", many), reason);
  ASSERT_NE(reader, nullptr);
  size_t commands = 0;
  while (reader->Next(c)) ++commands;
  EXPECT_FALSE(reader->failed()) << reader->error();
  // "frames 1" and its line end are 9 bytes, so the size divided by 9 is the number of lines
  // written.
  EXPECT_EQ(commands, many.size() / 9);

  reader = ScriptReader::Open(Write("long.txt", "state\nstate\n" + std::string(3 * kMaxScriptLineBytes, 'x')), reason);
  ASSERT_NE(reader, nullptr);
  // The two short lines are still delivered; the loop ends at the third, which is too long.
  while (reader->Next(c)) {
  }
  EXPECT_EQ(reader->errorLine(), 3);
}

// A script that never ends (`yes 'frames 1' |`, or a pipe whose writer stays open) runs: each
// command is read when the one before is done, in whatever pieces the pipe delivers.
TEST(ScriptRunnerTest, AnEndlessScriptRunsAsItIsRead) {
  const std::string line = "frames 1\nstate\n";
  size_t offered = 0;
  auto endless = std::make_unique<ScriptReader>([&](char* buffer, size_t size) -> long {
    // The 15 bytes of the two lines arrive as "frames ", then "1", a line end and "state", and so
    // on, so the reader has to join pieces across calls.
    size_t n = std::min<size_t>(size, 7);  // a few bytes at a time, cutting lines anywhere
    for (size_t i = 0; i < n; ++i) buffer[i] = line[(offered + i) % line.size()];
    offered += n;
    return static_cast<long>(n);
  });
  ScriptRunner runner(std::move(endless));
  FakeHost host;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(runner.Step(host));
    ++host.frame;
  }
  // The first Step only starts "frames 1". Each of the 999 after it logs one state and then starts
  // the next wait, so the last entry carries frame 999.
  EXPECT_EQ(host.calls.size(), 999u);
  EXPECT_EQ(host.calls.back(), "999:state");
  // The run needs 1000 "frames" lines and 999 "state" lines, 9000 + 5994 = 14994 bytes. The limit
  // of 15064 leaves room for little reading ahead.
  EXPECT_LT(offered, 1000 * line.size() + 64) << "read only as far as the commands run";
}

// A bad line is reported when the run reaches it, after the lines before it ran.
TEST(ScriptRunnerTest, ABadLineFailsTheRunWhenReached) {
  const std::string text = "frames 2\nstate\njump 3\nstate\n";
  size_t at = 0;
  ScriptRunner runner(std::make_unique<ScriptReader>([&](char* buffer, size_t size) -> long {
    // Gives 0 bytes once the text is used up, as read() does at the end of a file.
    size_t n = std::min(size, text.size() - at);
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  }));
  FakeHost host;
  while (runner.Step(host)) ++host.frame;
  EXPECT_EQ(host.calls, (std::vector<std::string>{"2:state"}));
  ASSERT_TRUE(runner.failed());
  EXPECT_EQ(runner.errorLine(), 3);
  EXPECT_EQ(runner.error(), "unknown command 'jump'");
}

TEST(ScriptRunnerTest, QuitEndsTheRunAtOnce) {
  FakeHost host;
  // No failure string is passed, so this also checks that quit ends the run without counting as a
  // failure.
  EXPECT_EQ(host.Run("frames 1\nquit\nstate\n"), 1);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace orb
