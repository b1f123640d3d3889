#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/FixedStepClock.h"

namespace orb {
namespace {

// Frame times of a display at `hz`, each shifted by up to +-jitter seconds (a fixed
// pseudo-random sequence) as browsers' animation timestamps are.
std::vector<double> DisplayFrames(double hz, double seconds, double jitter) {
  std::vector<double> times;
  std::uint32_t state = 12345;
  for (int i = 0; i <= static_cast<int>(seconds * hz); ++i) {
    state = state * 1664525u + 1013904223u;
    double unit = (state >> 8) / double(1u << 24) * 2 - 1;
    times.push_back(100.0 + i / hz + unit * jitter);
  }
  return times;
}

struct RateCase {
  double hz;
  double jitter;
  int minPerFrame;  // steps every frame after the first lies in [min, max]
  int maxPerFrame;
};
// "Hz59_94" for a 59.94 Hz display.
void PrintTo(const RateCase& c, std::ostream* os) {
  const long hundredths = std::lround(c.hz * 100);
  *os << "Hz" << hundredths / 100;
  if (hundredths % 100) *os << "_" << hundredths % 100;
}

class FixedStepClockRates : public testing::TestWithParam<RateCase> {};

TEST_P(FixedStepClockRates, GameTimeFollowsRealTimeWithoutBursts) {
  const RateCase& c = GetParam();
  FixedStepClock clock;
  std::vector<double> frames = DisplayFrames(c.hz, 10.0, c.jitter);
  EXPECT_EQ(clock.StepsFor(frames[0]), 0);
  int total = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    int steps = clock.StepsFor(frames[i]);
    ASSERT_GE(steps, c.minPerFrame) << "frame " << i;
    ASSERT_LE(steps, c.maxPerFrame) << "frame " << i;
    total += steps;
  }
  // Ten seconds of frames are 600 steps of game time, whatever the display's rate.
  double real = frames.back() - frames.front();
  EXPECT_NEAR(total, real * 60.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Displays, FixedStepClockRates,
                         testing::Values(RateCase{60, 0.0005, 1, 1},       // one step per frame, never 0 then 2
                                         RateCase{59.94, 0.0005, 1, 2},    // a step is caught up now and then
                                         RateCase{120, 0.0005, 0, 1},      // every other frame
                                         RateCase{144, 0.0003, 0, 1},
                                         RateCase{90, 0.0005, 0, 1},
                                         RateCase{30, 0.001, 2, 2},        // a slow device: two steps a frame
                                         RateCase{20, 0.001, 3, 3}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// A page that plays whole 1/60 s steps, each running the physics steps of 0.02 s that its
// time completes (as the engine does), and catches up as the browser loop does.
struct CatchUpCase {
  const char* name;
  std::vector<int> vsyncsPerFrame;  // a 60 Hz display's frames, repeated: 1 on time, 2 one late
  int maxHeavyPerFrame;
  double minShareOfRealTime;  // game time played over real time
};
void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.name; }

class FixedStepClockCatchUp : public testing::TestWithParam<CatchUpCase> {};

TEST_P(FixedStepClockCatchUp, ALateFrameRunsNoMoreHeavyStepsThanAUsualOne) {
  const CatchUpCase& c = GetParam();
  FixedStepClock clock;
  const double step = clock.settings().stepSeconds, heavy = 0.02;
  double accumulator = 0;
  // Runs n steps on `a`; returns the heavy steps among them.
  auto run = [&](double& a, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
      for (a += step; a + 1e-9 >= heavy; a -= heavy) ++count;
    return count;
  };
  auto heavyIn = [&](int n) {
    double copy = accumulator;
    return run(copy, n);
  };
  double now = 100;
  clock.StepsFor(now);
  int played = 0;
  for (int frame = 0; frame < 600; ++frame) {
    now += c.vsyncsPerFrame[frame % c.vsyncsPerFrame.size()] / 60.0;
    int due = clock.StepsFor(now);
    int play = clock.StepsToPlay(due, heavy, heavyIn);
    clock.Defer(due - play);
    int heavySteps = run(accumulator, play);
    played += play;
    // Once the clock has seen the display's usual rate (a few dozen frames).
    if (frame >= 40) {
      ASSERT_LE(heavySteps, c.maxHeavyPerFrame) << "frame " << frame;
    }
  }
  double real = now - 100;
  EXPECT_GE(played * step / real, c.minShareOfRealTime);
  EXPECT_LE(played * step / real, 1.0 + 1e-6);
  EXPECT_NEAR(played * step + clock.droppedSeconds() + clock.pendingSeconds(), real, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Pages, FixedStepClockCatchUp,
                         testing::Values(CatchUpCase{"keeps_up", {1}, 1, 0.999},
                                         CatchUpCase{"a_30_hz_display", {2}, 2, 0.999},
                                         CatchUpCase{"a_20_hz_display", {3}, 3, 0.999},
                                         // one frame in five late: the waiting step fits later
                                         CatchUpCase{"at_50_fps", {1, 1, 1, 1, 2}, 1, 0.99},
                                         // one in three late: a little slower, never a double step
                                         CatchUpCase{"at_45_fps", {1, 1, 2}, 1, 0.85}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FixedStepClockTest, StepsPutOffWaitOnlyUpToTheBound) {
  FixedStepClock clock;
  clock.StepsFor(0.0);
  EXPECT_EQ(clock.StepsFor(1.0 / 60), 1);
  clock.Defer(1);
  EXPECT_NEAR(clock.pendingSeconds(), 1.0 / 60, 1e-9);
  EXPECT_EQ(clock.droppedSeconds(), 0.0);
  // A step that waited is played by the next frame with its own.
  EXPECT_EQ(clock.StepsFor(2.0 / 60), 2);
  clock.Defer(5);
  EXPECT_NEAR(clock.pendingSeconds(), clock.settings().maxWaitingSteps / 60.0, 1e-9);
  EXPECT_NEAR(clock.droppedSeconds(), (5 - clock.settings().maxWaitingSteps) / 60.0, 1e-9);
}

TEST(FixedStepClockTest, AStallIsCutToAFewStepsAndPlayGoesOnFromThere) {
  FixedStepClock clock;
  clock.StepsFor(0.0);
  EXPECT_EQ(clock.StepsFor(1.0 / 60), 1);
  EXPECT_EQ(clock.StepsFor(1.0 / 60 + 2.0), clock.settings().maxStepsPerFrame);
  EXPECT_EQ(clock.pendingSeconds(), 0.0);
  // What the stall did not play is counted as dropped, nothing else.
  EXPECT_NEAR(clock.droppedSeconds(), 2.0 - clock.settings().maxStepsPerFrame / 60.0, 1e-9);
  EXPECT_EQ(clock.StepsFor(2.0 / 60 + 2.0), 1);
  EXPECT_NEAR(clock.droppedSeconds(), 2.0 - clock.settings().maxStepsPerFrame / 60.0, 1e-9);
}

TEST(FixedStepClockTest, AfterAPauseTheFirstFrameOnlyRestartsTheClock) {
  FixedStepClock clock;
  clock.StepsFor(0.0);
  EXPECT_EQ(clock.StepsFor(0.010), 0);  // 10 ms pending...
  clock.Pause();                         // ...forgotten with the rest of the hidden time
  EXPECT_EQ(clock.StepsFor(30.0), 0);
  EXPECT_EQ(clock.StepsFor(30.0 + 0.010), 0);
  EXPECT_EQ(clock.StepsFor(30.0 + 1.0 / 60), 1);
}

TEST(FixedStepClockTest, TimeGoingBackwardsCountsAsNone) {
  FixedStepClock clock;
  clock.StepsFor(5.0);
  EXPECT_EQ(clock.StepsFor(4.0), 0);
  EXPECT_EQ(clock.StepsFor(4.0 + 1.0 / 60), 1);
}

}  // namespace
}  // namespace orb
