#include <algorithm>

#include "Physics3DFixture.h"

namespace orb::test3d {
namespace {

using Physics3DContactTest = Physics3DTest;

// The calls one listener heard from one partner must be a single enter followed by a stay on
// every later step up to the end of the run.
void ExpectEnterThenStayEveryStep(const std::vector<Call>& heard, const std::string& other, std::int64_t lastFrame) {
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().kind, "enter");
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].other, other);
    EXPECT_EQ(heard[i].frame, heard.front().frame + static_cast<std::int64_t>(i)) << "a step without a call";
    if (i > 0) {
      EXPECT_EQ(heard[i].kind, "stay") << "at call " << i;
    }
  }
  EXPECT_EQ(heard.back().frame, lastFrame);
}

TEST_F(Physics3DContactTest, FallingBallEntersOnceThenStaysToEveryBehaviourOfBothObjects) {
  Box("floor", {0, 0, 0});
  GameObject& ball = Ball("ball", {0, 2, 0});
  ball.AddComponent<Recorder>(calls, "ball.second");
  // Long enough for the ball to settle and fall asleep on the floor.
  Step(250);
  std::int64_t last = engine.frameCount();
  ExpectEnterThenStayEveryStep(CallsTo("floor"), "ball", last);
  ExpectEnterThenStayEveryStep(CallsTo("ball"), "floor", last);
  ExpectEnterThenStayEveryStep(CallsTo("ball.second"), "floor", last);
  EXPECT_EQ(CallsTo("floor").front().frame, CallsTo("ball").front().frame);
  // The first touch is after a fall of about a metre (some 22 steps), not at creation.
  EXPECT_GT(CallsTo("ball").front().frame, 15);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
}

}  // namespace
}  // namespace orb::test3d
