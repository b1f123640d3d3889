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
