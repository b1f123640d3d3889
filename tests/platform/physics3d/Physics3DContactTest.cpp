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

TEST_F(Physics3DContactTest, TriggersPassThroughWithoutCalls) {
  struct Case {
    bool ballIsTrigger, floorIsTrigger;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "ball trigger " << c.ballIsTrigger << ", floor trigger " << c.floorIsTrigger);
    calls.clear();
    GameObject& floor = Box("floor", {0, 0, 0}, {10, 1, 10}, c.floorIsTrigger);
    GameObject& ball = Ball("ball", {0, 2, 0}, 0.5f, c.ballIsTrigger);
    Step(60);
    EXPECT_LT(ball.transform().position().y, -2.f) << "fell through the floor";
    EXPECT_TRUE(calls.empty());
    engine.Destroy(floor);
    engine.Destroy(ball);
    Step();
  }
}

TEST_F(Physics3DContactTest, TriggerTurnedSolidWhileOverlappingEntersOnTheNextStep) {
  for (bool ballIsTrigger : {true, false}) {
    SCOPED_TRACE(ballIsTrigger ? "the ball was the trigger" : "the box was the trigger");
    calls.clear();
    world().SetGravity({0, 0, 0});
    GameObject& box = Box("box", {0, 0, 0}, {2, 2, 2}, !ballIsTrigger);
    GameObject& ball = Ball("ball", {0.8f, 0, 0}, 0.5f, ballIsTrigger);
    Step(5);
    ASSERT_TRUE(calls.empty());
    (ballIsTrigger ? static_cast<Collider&>(*ball.GetComponent<SphereCollider>()) : *box.GetComponent<BoxCollider>())
        .SetIsTrigger(false);
    std::int64_t turned = engine.frameCount();
    Step();
    auto ballHeard = CallsTo("ball");
    auto boxHeard = CallsTo("box");
    ASSERT_EQ(ballHeard.size(), 1u);
    ASSERT_EQ(boxHeard.size(), 1u);
    EXPECT_EQ(ballHeard[0].kind, "enter");
    EXPECT_EQ(boxHeard[0].kind, "enter");
    EXPECT_EQ(ballHeard[0].frame, turned + 1);
    Step(30);
    EXPECT_GT(ball.transform().position().x, 1.3f) << "the solid box pushes the ball out";
    engine.Destroy(box);
    engine.Destroy(ball);
    Step();
  }
}

// Merges two touching balls the way an item does: the lower one destroys both and makes a new one.
class Merger : public Behaviour {
 public:
  // `made` is the test's own handle: this behaviour is gone by the end of the merging frame.
  Merger(std::vector<Call>& log, const Prefab& replacement, Ref<GameObject>& made)
      : log_(log), replacement_(replacement), made_(made) {}
  void OnCollisionEnter(GameObject& other) override {
    log_.push_back({"merger", "enter", other.name(), engine().frameCount()});
    if (other.name() != "upper") return;
    Vec3 mid = (transform().position() + other.transform().position()) * 0.5f;
    Destroy(other);
    Destroy(gameObject());
    made_ = Ref<GameObject>(&Instantiate(replacement_, mid, Quat::Identity()));
  }
  void OnCollisionStay(GameObject& other) override { log_.push_back({"merger", "stay", other.name(), engine().frameCount()}); }

 private:
  Engine& engine() { return gameObject().engine(); }
  std::vector<Call>& log_;
  const Prefab& replacement_;
  Ref<GameObject>& made_;
};

TEST_F(Physics3DContactTest, HandlerThatDestroysBothAndMakesANewBallIsSafe) {
  Prefab merged{"merged", {}, {}, {1, 1, 1}, [this](GameObject& root) {
                  root.AddComponent<SphereCollider>(0.6f);
                  root.AddComponent<Rigidbody>();
                  root.AddComponent<Recorder>(calls, "merged");
                }};
  Box("floor", {0, 0, 0});
  // The lower ball is made first, so its handler runs before the upper ball hears anything.
  GameObject& lower = engine.CreateObject("lower");
  lower.transform().SetPosition({0, 1, 0});
  lower.AddComponent<SphereCollider>(0.5f);
  lower.AddComponent<Rigidbody>();
  Ref<GameObject> made;
  lower.AddComponent<Merger>(calls, merged, made);
  Ref<GameObject> upperRef(&Ball("upper", {0.1f, 2.5f, 0}));
  Ref<GameObject> lowerRef(&lower);

  for (int i = 0; i < 100 && !made; ++i) Step();
  ASSERT_TRUE(made) << "the balls never touched";
  EXPECT_FALSE(upperRef);
  EXPECT_FALSE(lowerRef);
  EXPECT_TRUE(CallsTo("upper").empty()) << "a call reached the destroyed ball";
  calls.clear();

  Vec3 start = made->transform().position();
  Step(60);
  ASSERT_TRUE(made);
  EXPECT_EQ(world().bodyCount(), 2) << "floor and the new ball";
  EXPECT_LT(made->transform().position().y, start.y);
  EXPECT_NEAR(made->transform().position().y, 1.1f, 0.03f) << "rests on the floor, not on the removed balls";
  auto heard = CallsTo("merged");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().kind, "enter");
  for (const Call& c : calls) {
    EXPECT_NE(c.listener, "merger") << "the destroyed ball still hears contacts";
    EXPECT_TRUE(c.other == "floor" || c.other == "merged") << "a removed ball still touches: " << c.other;
  }
}

// Replaces the scene from inside a contact call, which frees both objects of the pair at once.
class SceneSwitcher : public Behaviour {
 public:
  void OnCollisionEnter(GameObject&) override { gameObject().engine().LoadSceneNow("Physics3DAfterContact"); }
};

TEST_F(Physics3DContactTest, HandlerThatReplacesTheSceneEndsTheDeliveryOfTheFreedObjects) {
  Engine::RegisterScene("Physics3DAfterContact", [](Engine& e) {
    GameObject& ball = e.CreateObject("next");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
  });
  GameObject& floor = Box("floor", {0, 0, 0});
  floor.AddComponent<SceneSwitcher>();
  Ball("ball", {0, 1.2f, 0});
  for (int i = 0; i < 60 && engine.activeSceneName() != "Physics3DAfterContact"; ++i) Step();
  ASSERT_EQ(engine.activeSceneName(), "Physics3DAfterContact");
  EXPECT_TRUE(CallsTo("ball").empty()) << "the freed ball was called";
  Step(10);
  EXPECT_EQ(world().bodyCount(), 1);
  GameObject* next = engine.Find("next");
  ASSERT_NE(next, nullptr);
  EXPECT_LT(next->transform().position().y, 3.f);
}

}  // namespace
}  // namespace orb::test3d
