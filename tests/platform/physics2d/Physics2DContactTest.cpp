#include "Physics2DFixture.h"

namespace orb::test2d {
namespace {

using Physics2DContact = Physics2DTest;

TEST_F(Physics2DContact, BallFallsAsBox2DIntegratesRestsThroughItsParentAndSleeps) {
  Floor("floor", {0, 0, 0});  // top face at y = 0.5
  GameObject& holder = engine.CreateObject("holder");
  holder.transform().SetPosition({1, 0, 0});
  GameObject& ball = Ball("ball", {1, 3, 2}, 0.5f, false, &holder.transform());
  ball.AddComponent<Recorder>(calls, "ball.second");

  // Box2D's integrator: after n steps from rest the fall is g * dt^2 * n (n + 1) / 2.
  Step(10);
  EXPECT_NEAR(ball.transform().position().y, 3 - 9.81f * 0.0004f * 55, 1e-3);
  EXPECT_TRUE(calls.empty());

  Step(140);
  Vec3 p = ball.transform().position();
  EXPECT_NEAR(p.y, 1.0f, 0.02f);
  EXPECT_NEAR(p.x, 1.0f, 1e-4);
  EXPECT_EQ(p.z, 2.f) << "z is kept";
  EXPECT_NEAR(ball.transform().localPosition().x, 0, 1e-4) << "written through the parent";
  EXPECT_FALSE(Body(ball).IsAwake()) << "a resting body sleeps";

  ASSERT_EQ(CallsTo("ball.second").size(), 1u) << "every behaviour of a child object hears it";

  Body(ball).AddForce({0, 100});
  EXPECT_TRUE(Body(ball).IsAwake()) << "a force wakes the body";
  Step();
  EXPECT_GT(ball.transform().position().y, 1.0f);
}

// Box2D skips sleeping bodies in its contact search; a trigger turned solid under a ball that
// fell asleep floating in it must still touch on the next step (the awake case is in the
// contract both worlds keep).
TEST_F(Physics2DContact, TriggerTurnedSolidUnderASleepingBallTouchesOnTheNextStep) {
  for (bool ballTurnsSolid : {true, false}) {
    SCOPED_TRACE(ballTurnsSolid ? "ball turns solid" : "floor turns solid");
    calls.clear();
    GameObject& floor = Floor("floor", {0, 0, 0}, {10, 1}, !ballTurnsSolid);
    GameObject& ball = Ball("ball", {0, 0.8f, 0}, 0.5f, ballTurnsSolid);  // 0.2 into the floor
    Body(ball).SetGravityScale(0);
    Step(60);
    ASSERT_TRUE(calls.empty());
    ASSERT_FALSE(Body(ball).IsAwake());
    if (ballTurnsSolid)
      ball.GetComponent<CircleCollider2D>()->SetIsTrigger(false);
    else
      floor.GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    Step();
    ASSERT_EQ(CallsTo("ball").size(), 1u);
    ASSERT_EQ(CallsTo("floor").size(), 1u);
    EXPECT_EQ(CallsTo("ball")[0].frame, engine.frameCount());
    engine.Destroy(floor);
    engine.Destroy(ball);
    Step();
  }
}

// The call log of a small pile, run in a fresh engine.
std::vector<Call> PileLog() {
  Engine engine;
  std::vector<Call> log;
  GameObject& floor = engine.CreateObject("floor");
  floor.AddComponent<BoxCollider2D>(Vec2{6, 1});
  floor.AddComponent<Recorder>(log, "floor");
  for (int i = 0; i < 12; ++i) {
    GameObject& ball = engine.CreateObject("ball" + std::to_string(i));
    ball.transform().SetPosition({-1.5f + 0.3f * static_cast<float>(i % 10), 1.f + 0.8f * static_cast<float>(i), 0});
    ball.AddComponent<CircleCollider2D>(0.3f + 0.03f * static_cast<float>(i));
    ball.AddComponent<Rigidbody2D>();
    ball.AddComponent<Recorder>(log, ball.name());
  }
  for (int i = 0; i < 200; ++i) engine.Frame(1 / 60.f);
  return log;
}

TEST(Physics2DDeterminism, SameSceneGivesTheSameCallsInTheSameOrder) {
  std::vector<Call> first = PileLog();
  std::vector<Call> second = PileLog();
  ASSERT_GT(first.size(), 12u);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].listener, second[i].listener) << "call " << i;
    EXPECT_EQ(first[i].other, second[i].other) << "call " << i;
    EXPECT_EQ(first[i].frame, second[i].frame) << "call " << i;
  }
}

}  // namespace
}  // namespace orb::test2d
