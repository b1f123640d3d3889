#include <memory>

#include "Physics2DFixture.h"

namespace orb::test2d {
namespace {

using Physics2DContact = Physics2DTest;

TEST_F(Physics2DContact, BallFallsOntoFloorRestsAndBothHearTheOtherOnce) {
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

  for (const char* listener : {"floor", "ball", "ball.second"}) {
    SCOPED_TRACE(listener);
    auto heard = CallsTo(listener);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].other, std::string(listener) == "floor" ? "ball" : "floor");
    EXPECT_EQ(heard[0].frame, CallsTo("floor")[0].frame) << "both sides in the same step";
    EXPECT_GT(heard[0].frame, 20) << "at the landing, not at creation";
  }

  Body(ball).AddForce({0, 100});
  EXPECT_TRUE(Body(ball).IsAwake()) << "a force wakes the body";
  Step();
  EXPECT_GT(ball.transform().position().y, 1.0f);
}

TEST_F(Physics2DContact, TriggersAndInactiveBodiesPassThroughWithoutCalls) {
  struct Case {
    const char* name;
    bool ballIsTrigger, floorIsTrigger, floorInactive;
  };
  const Case cases[] = {{"ball trigger", true, false, false},
                        {"floor trigger", false, true, false},
                        {"floor inactive", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    GameObject& floor = Floor("floor", {0, 0, 0}, {10, 1}, c.floorIsTrigger);
    GameObject& ball = Ball("ball", {0, 2, 0}, 0.5f, c.ballIsTrigger);
    if (c.floorInactive) floor.SetActive(false);
    Step(60);
    EXPECT_LT(ball.transform().position().y, -2.f) << "fell through the floor";
    EXPECT_TRUE(calls.empty());
    engine.Destroy(floor);
    engine.Destroy(ball);
    Step();
    EXPECT_EQ(world().bodyCount(), 0) << "destroyed objects leave the world";
  }
}

TEST_F(Physics2DContact, ReactivatedFloorCatchesTheNextBall) {
  GameObject& floor = Floor("floor", {0, 0, 0});
  floor.SetActive(false);
  Step();
  floor.SetActive(true);
  GameObject& ball = Ball("ball", {0, 2, 0});
  Step(100);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
  EXPECT_EQ(CallsTo("ball").size(), 1u);
}

TEST_F(Physics2DContact, TriggerTurnedSolidWhileOverlappingTouchesOnTheNextStep) {
  struct Case {
    bool ballTurnsSolid;  // otherwise the floor does
    int stepsBefore;      // 60 steps lets the floating ball fall asleep first
  };
  for (Case c : {Case{true, 1}, Case{true, 60}, Case{false, 1}, Case{false, 60}}) {
    SCOPED_TRACE(::testing::Message() << (c.ballTurnsSolid ? "ball" : "floor") << " turns solid after "
                                      << c.stepsBefore << " steps");
    calls.clear();
    GameObject& floor = Floor("floor", {0, 0, 0}, {10, 1}, !c.ballTurnsSolid);
    GameObject& ball = Ball("ball", {0, 0.8f, 0}, 0.5f, c.ballTurnsSolid);  // 0.2 into the floor
    Body(ball).SetGravityScale(0);
    Step(c.stepsBefore);
    ASSERT_TRUE(calls.empty());
    if (c.stepsBefore > 50) {
      ASSERT_FALSE(Body(ball).IsAwake());
    }

    if (c.ballTurnsSolid)
      ball.GetComponent<CircleCollider2D>()->SetIsTrigger(false);
    else
      floor.GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    EXPECT_TRUE(calls.empty()) << "contacts come after a step";
    Step();
    std::int64_t frame = engine.frameCount();
    ASSERT_EQ(CallsTo("ball").size(), 1u);
    ASSERT_EQ(CallsTo("floor").size(), 1u);
    EXPECT_EQ(CallsTo("ball")[0].frame, frame);
    EXPECT_EQ(CallsTo("ball")[0].other, "floor");
    EXPECT_EQ(CallsTo("floor")[0].other, "ball");
    Step(10);
    EXPECT_EQ(calls.size(), 2u) << "a lasting contact is not a new first contact";
    engine.Destroy(floor);
    engine.Destroy(ball);
    Step();
  }
}

// Merges two touching items the way the board does: the first to hear the contact destroys both
// and creates one new body at their midpoint, with a push, inside the contact call.
class Merger : public Behaviour {
 public:
  Merger(int& merges, PrefabRef merged) : merges_(merges), merged_(std::move(merged)) {}
  void OnCollisionEnter2D(GameObject& other) override {
    if (!other.CompareTag("ITEM") || other.destroyed()) return;
    ++merges_;
    Vec3 a = transform().position(), b = other.transform().position();
    Destroy(other);
    Destroy(gameObject());
    GameObject& made = Instantiate(*merged_, (a + b) * 0.5f, Quat::Identity());
    made.GetComponent<Rigidbody2D>()->AddForce({0, 50});
  }

 private:
  int& merges_;
  PrefabRef merged_;
};

TEST_F(Physics2DContact, HandlerDestroysTheOtherAndCreatesABodyInsideTheCall) {
  Floor("floor", {0, -2, 0});  // top face at y = -1.5
  int merges = 0;
  auto merged = std::make_shared<Prefab>();
  merged->name = "merged";
  merged->build = [this](GameObject& root) {
    root.AddComponent<CircleCollider2D>(0.5f);
    root.AddComponent<Rigidbody2D>();
    root.AddComponent<Recorder>(calls, "merged");
  };
  // Overlapping from the start, so they touch in the first step of a five-step frame and the
  // destroyed bodies would still be there for the other four.
  for (float x : {-0.4f, 0.4f}) {
    GameObject& item = Ball(x < 0 ? "left" : "right", {x, 2, 0});
    item.SetTag("ITEM");
    Body(item).SetGravityScale(0);
    item.AddComponent<Merger>(merges, merged);
  }
  engine.Frame(0.1f);

  EXPECT_EQ(merges, 1);
  EXPECT_EQ(CallsTo("left").size() + CallsTo("right").size(), 1u) << "the destroyed partner gets no call";
  for (const Call& c : calls) EXPECT_FALSE(c.listenerDestroyed) << c.listener;
  EXPECT_EQ(engine.Find("left"), nullptr);
  EXPECT_EQ(engine.Find("right"), nullptr);
  GameObject* made = engine.Find("merged");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(CallsTo("merged").empty()) << "destroyed bodies must not touch the new one";
  EXPECT_NEAR(made->transform().position().x, 0, 1e-4);
  EXPECT_GT(made->transform().position().y, 2.f) << "the push acted";
  EXPECT_EQ(world().bodyCount(), 2);

  Step(200);
  ASSERT_EQ(CallsTo("merged").size(), 1u);
  EXPECT_EQ(CallsTo("merged")[0].other, "floor");
  EXPECT_NEAR(made->transform().position().y, -1.0f, 0.02f);
}

// Replaces the scene from inside a contact call, which frees every object of the old one.
class SceneSwitcher : public Behaviour {
 public:
  SceneSwitcher(const std::vector<Call>& log, size_t& callsAtSwitch, int& switches)
      : log_(log), callsAtSwitch_(callsAtSwitch), switches_(switches) {}
  void OnCollisionEnter2D(GameObject&) override {
    ++switches_;
    callsAtSwitch_ = log_.size();
    gameObject().engine().LoadSceneNow("Physics2DEmpty");
  }

 private:
  const std::vector<Call>& log_;
  size_t& callsAtSwitch_;
  int& switches_;
};

TEST_F(Physics2DContact, SceneReplacedInsideACallEndsTheDeliveryOfFreedObjects) {
  Engine::RegisterScene("Physics2DEmpty", [](Engine&) {});
  Floor("floor", {0, 0, 0});
  size_t callsAtSwitch = 0;
  int switches = 0;
  // Three balls land in the same step: three pairs are waiting when the first switch runs.
  for (float x : {-3.f, 0.f, 3.f}) Ball("ball", {x, 2, 0}).AddComponent<SceneSwitcher>(calls, callsAtSwitch, switches);
  Step(60);
  EXPECT_EQ(switches, 1);
  EXPECT_GE(callsAtSwitch, 1u);
  EXPECT_EQ(calls.size(), callsAtSwitch) << "no call after the switch";
  EXPECT_EQ(engine.Find("floor"), nullptr);
  EXPECT_EQ(world().bodyCount(), 0);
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
