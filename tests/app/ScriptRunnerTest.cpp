#include <gtest/gtest.h>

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

  void QueuePointer(Pointer p, Vec2 at) override {
    const char* name = p == Pointer::Down ? "down" : p == Pointer::Move ? "move" : "up";
    calls.push_back(std::to_string(frame) + ":" + name + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
  std::optional<Vec2> CenterOf(const std::string&) override { return buttonCenter; }
  void SetTilt(Vec3 t) override { calls.push_back("tilt " + std::to_string(int(t.x))); }
  void SetDate(LocalDate d) override { calls.push_back("date " + std::to_string(d.year * 10000 + d.month * 100 + d.day)); }
  void Screenshot(const std::string& p) override { calls.push_back("shot " + p); }
  void PrintState() override { calls.push_back(std::to_string(frame) + ":state"); }
  void AdWatch() override { calls.push_back("ad watch"); }
  void AdClose() override { calls.push_back("ad close"); }

  // Runs the script to its end and returns the number of frames it took.
  int Run(const std::string& script) {
    auto parsed = ParseScript(script);
    EXPECT_TRUE(parsed.ok()) << parsed.errorLine << ": " << parsed.error;
    ScriptRunner runner(parsed.commands);
    while (runner.Step(*this)) ++frame;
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
  const std::vector<std::pair<std::string, int>> cases = {
      {"frames 1\njump 3\n", 2}, {"frames -1", 1},         {"drag 1 2 3", 1},     {"date 2024-13-01", 1},
      {"screenshot out.jpg", 1}, {"ad maybe", 1},          {"tap 1 nan", 1},      {"wait", 1},
      {"state now", 1},          {"\n\ndown x 1", 3},      {"frames 1 2", 1},     {"press", 1},
  };
  for (const auto& [text, line] : cases) {
    auto p = ParseScript(text);
    EXPECT_FALSE(p.ok()) << text;
    EXPECT_EQ(p.errorLine, line) << text;
    EXPECT_FALSE(p.error.empty());
  }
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

TEST(ScriptRunnerTest, PressOfAnAbsentObjectDoesNothing) {
  FakeHost host;
  EXPECT_EQ(host.Run("press nothing\nstate\n"), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:state"}));
  host.buttonCenter = Vec2{10, 20};
  host.calls.clear();
  host.frame = 0;
  host.Run("press something\n");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"0:down 10,20", "1:up 10,20"}));
}

TEST(ScriptRunnerTest, QuitEndsTheRunAtOnce) {
  FakeHost host;
  EXPECT_EQ(host.Run("frames 1\nquit\nstate\n"), 1);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace orb
