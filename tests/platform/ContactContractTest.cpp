// The contact contract both worlds keep, stated once and run over each: who hears a first
// contact and when, what never touches (triggers, inactive or destroyed objects), and that a
// contact call may destroy, create or replace the whole scene. What differs between the worlds
// (2D's integrator and sleeping, 3D's stay calls) stays in their own suites.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"

namespace orb::contact_test {
namespace {

/// One first-contact call as a behaviour heard it.
struct Call {
  std::string listener;
  std::string other;
  std::int64_t frame = 0;
  bool listenerDestroyed = false;  // the listener's object was already destroyed when called
};

/// Runs `onEnter` at every first contact its object hears, in either world.
class EnterHook : public Behaviour {
 public:
  explicit EnterHook(std::function<void(GameObject& self, GameObject& other)> onEnter) : onEnter_(std::move(onEnter)) {}
  void OnCollisionEnter2D(GameObject& other) override { onEnter_(gameObject(), other); }
  void OnCollisionEnter(GameObject& other) override { onEnter_(gameObject(), other); }

 private:
  std::function<void(GameObject&, GameObject&)> onEnter_;
};

// The two worlds' ways of making a static box and a dynamic ball, in the same world units:
// a box of width 10 and height 1 (3D: depth 10) and a ball of radius r.
struct World2D {
  static void Box(GameObject& o, Vec3 size, bool trigger) {
    o.AddComponent<BoxCollider2D>(Vec2{size.x, size.y}).SetIsTrigger(trigger);
  }
  static void Ball(GameObject& o, float radius, bool trigger) {
    o.AddComponent<CircleCollider2D>(radius).SetIsTrigger(trigger);
    o.AddComponent<Rigidbody2D>();
  }
  static void SetTrigger(GameObject& o, bool trigger) {
    if (auto* box = o.GetComponent<BoxCollider2D>()) box->SetIsTrigger(trigger);
    if (auto* circle = o.GetComponent<CircleCollider2D>()) circle->SetIsTrigger(trigger);
  }
  static void NoGravity(Engine& e) { e.System<Physics2DWorld>().SetGravity({0, 0}); }
  static void Push(GameObject& o, Vec3 force) { o.GetComponent<Rigidbody2D>()->AddForce({force.x, force.y}); }
  static int BodyCount(Engine& e) { return e.System<Physics2DWorld>().bodyCount(); }
  static void SecondBody(GameObject& o) { o.AddComponent<Rigidbody2D>().SetGravityScale(-1); }
};

struct World3D {
  static void Box(GameObject& o, Vec3 size, bool trigger) { o.AddComponent<BoxCollider>(size).SetIsTrigger(trigger); }
  static void Ball(GameObject& o, float radius, bool trigger) {
    o.AddComponent<SphereCollider>(radius).SetIsTrigger(trigger);
    o.AddComponent<Rigidbody>();
  }
  static void SetTrigger(GameObject& o, bool trigger) {
    if (auto* box = o.GetComponent<BoxCollider>()) box->SetIsTrigger(trigger);
    if (auto* sphere = o.GetComponent<SphereCollider>()) sphere->SetIsTrigger(trigger);
  }
  static void NoGravity(Engine& e) { e.System<Physics3DWorld>().SetGravity({0, 0, 0}); }
  static void Push(GameObject& o, Vec3 force) { o.GetComponent<Rigidbody>()->AddForce(force); }
  static int BodyCount(Engine& e) { return e.System<Physics3DWorld>().bodyCount(); }
  static void SecondBody(GameObject& o) { o.AddComponent<Rigidbody>().SetMass(50); }
};

template <class World>
class ContactContract : public ::testing::Test {
 protected:
  /// A static box with a recorder named after it.
  GameObject& Floor(const std::string& name, Vec3 position, Vec3 size = {10, 1, 10}, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    World::Box(o, size, trigger);
    Record(o, name);
    return o;
  }
  /// A dynamic ball with a recorder named after it.
  GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    World::Ball(o, radius, trigger);
    Record(o, name);
    return o;
  }
  void Record(GameObject& o, std::string id) {
    o.AddComponent<EnterHook>([this, id](GameObject& self, GameObject& other) {
      calls.push_back({id, other.name(), engine.frameCount(), self.destroyed()});
    });
  }
  std::vector<Call> CallsTo(const std::string& listener) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.listener == listener) out.push_back(c);
    return out;
  }
  /// Advances exactly `n` physics steps, one per frame.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(Engine::kFixedDeltaTime);
  }
  void Clear() {
    for (const char* name : {"floor", "ball"})
      while (GameObject* o = engine.Find(name)) engine.Destroy(*o);
    Step();
    calls.clear();
  }

  Engine engine;
  std::vector<Call> calls;
};

using Worlds = ::testing::Types<World2D, World3D>;
struct WorldNames {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, World2D> ? "2D" : "3D";
  }
};
TYPED_TEST_SUITE(ContactContract, Worlds, WorldNames);

TYPED_TEST(ContactContract, ABallLandingOnTheFloorIsHeardOnceByEveryBehaviourOfBothInOneStep) {
  this->Floor("floor", {0, 0, 0});  // top face at y = 0.5
  GameObject& ball = this->Ball("ball", {0, 2, 0});
  this->Record(ball, "ball.second");
  this->Step(150);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "rests on the floor";
  const std::int64_t landed = this->CallsTo("floor").empty() ? -1 : this->CallsTo("floor")[0].frame;
  // A fall of a metre takes some 22 steps: the call comes at the landing, not at creation.
  EXPECT_GT(landed, 15);
  for (const char* listener : {"floor", "ball", "ball.second"}) {
    SCOPED_TRACE(listener);
    auto heard = this->CallsTo(listener);
    ASSERT_EQ(heard.size(), 1u) << "a lasting contact is not a new first contact";
    EXPECT_EQ(heard[0].other, std::string(listener) == "floor" ? "ball" : "floor");
    EXPECT_EQ(heard[0].frame, landed) << "both sides in the same step";
  }
}

TYPED_TEST(ContactContract, TriggersAndInactiveFloorsLetTheBallThroughWithoutCalls) {
  struct Case {
    const char* name;
    bool ballIsTrigger, floorIsTrigger, floorInactive;
  };
  const Case cases[] = {{"ball trigger", true, false, false},
                        {"floor trigger", false, true, false},
                        {"both triggers", true, true, false},
                        {"floor inactive", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& floor = this->Floor("floor", {0, 0, 0}, {10, 1, 10}, c.floorIsTrigger);
    GameObject& ball = this->Ball("ball", {0, 2, 0}, 0.5f, c.ballIsTrigger);
    if (c.floorInactive) floor.SetActive(false);
    this->Step(60);
    EXPECT_LT(ball.transform().position().y, -2.f) << "fell through the floor";
    EXPECT_TRUE(this->calls.empty());
    this->Clear();
    EXPECT_EQ(TypeParam::BodyCount(this->engine), 0) << "destroyed objects leave the world";
  }
}

TYPED_TEST(ContactContract, AReactivatedFloorCatchesTheNextBall) {
  GameObject& floor = this->Floor("floor", {0, 0, 0});
  floor.SetActive(false);
  this->Step();
  floor.SetActive(true);
  GameObject& ball = this->Ball("ball", {0, 2, 0});
  this->Step(100);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
  EXPECT_EQ(this->CallsTo("ball").size(), 1u);
}

TYPED_TEST(ContactContract, ATriggerTurnedSolidWhileOverlappingIsHeardOnTheNextStep) {
  TypeParam::NoGravity(this->engine);
  for (bool ballTurnsSolid : {true, false}) {
    SCOPED_TRACE(ballTurnsSolid ? "the ball turns solid" : "the floor turns solid");
    GameObject& floor = this->Floor("floor", {0, 0, 0}, {10, 1, 10}, !ballTurnsSolid);
    GameObject& ball = this->Ball("ball", {0, 0.8f, 0}, 0.5f, ballTurnsSolid);  // 0.2 into the floor
    this->Step(5);
    ASSERT_TRUE(this->calls.empty());
    TypeParam::SetTrigger(ballTurnsSolid ? ball : floor, false);
    EXPECT_TRUE(this->calls.empty()) << "contacts come after a step";
    this->Step();
    ASSERT_EQ(this->CallsTo("ball").size(), 1u);
    ASSERT_EQ(this->CallsTo("floor").size(), 1u);
    EXPECT_EQ(this->CallsTo("ball")[0].frame, this->engine.frameCount());
    EXPECT_EQ(this->CallsTo("ball")[0].other, "floor");
    EXPECT_EQ(this->CallsTo("floor")[0].other, "ball");
    this->Step(30);
    EXPECT_GT(ball.transform().position().y, 1.0f - 0.02f) << "the solid pair pushes apart";
    EXPECT_EQ(this->calls.size(), 2u) << "a lasting contact is not a new first contact";
    this->Clear();
  }
}

// The board's merge: the first of two touching items to hear the contact destroys both and
// makes one new body at their midpoint, with a push, inside the call. They overlap from the
// start, so they touch in the first step of a five-step frame and the destroyed bodies would
// still be there for the other four.
TYPED_TEST(ContactContract, AHandlerMayDestroyBothAndMakeANewBodyInsideTheCall) {
  this->Floor("floor", {0, -2, 0});  // top face at y = -1.5
  int merges = 0;
  auto merged = std::make_shared<Prefab>();
  merged->name = "merged";
  merged->build = [this](GameObject& root) {
    TypeParam::Ball(root, 0.5f, false);
    this->Record(root, "merged");
  };
  TypeParam::NoGravity(this->engine);
  for (float x : {-0.4f, 0.4f}) {
    GameObject& item = this->Ball(x < 0 ? "left" : "right", {x, 2, 0});
    item.SetTag("ITEM");
    item.template AddComponent<EnterHook>([&merges, merged](GameObject& self, GameObject& other) {
      if (!other.CompareTag("ITEM") || other.destroyed() || self.destroyed()) return;
      ++merges;
      Engine& e = self.engine();
      Vec3 mid = (self.transform().position() + other.transform().position()) * 0.5f;
      e.Destroy(other);
      e.Destroy(self);
      TypeParam::Push(e.Instantiate(*merged, mid, Quat::Identity()), {0, 50, 0});
    });
  }
  this->engine.Frame(0.1f);

  EXPECT_EQ(merges, 1);
  EXPECT_EQ(this->CallsTo("left").size() + this->CallsTo("right").size(), 1u) << "the destroyed partner gets no call";
  for (const Call& c : this->calls) EXPECT_FALSE(c.listenerDestroyed) << c.listener;
  EXPECT_EQ(this->engine.Find("left"), nullptr);
  EXPECT_EQ(this->engine.Find("right"), nullptr);
  GameObject* made = this->engine.Find("merged");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(this->CallsTo("merged").empty()) << "destroyed bodies must not touch the new one";
  EXPECT_NEAR(made->transform().position().x, 0, 1e-4);
  EXPECT_GT(made->transform().position().y, 2.f) << "the push acted";
  EXPECT_EQ(TypeParam::BodyCount(this->engine), 2) << "the floor and the new body";
}

TYPED_TEST(ContactContract, ReplacingTheSceneInsideACallEndsTheDeliveryOfFreedObjects) {
  Engine::RegisterScene("ContactContract.Empty", [](Engine&) {});
  this->Floor("floor", {0, 0, 0});
  size_t callsAtSwitch = 0;
  int switches = 0;
  // Three balls land in the same step: three pairs are waiting when the first switch runs.
  for (float x : {-3.f, 0.f, 3.f}) {
    this->Ball("ball", {x, 2, 0})
        .template AddComponent<EnterHook>([this, &callsAtSwitch, &switches](GameObject& self, GameObject&) {
          ++switches;
          callsAtSwitch = this->calls.size();
          self.engine().LoadSceneNow("ContactContract.Empty");
        });
  }
  this->Step(60);
  EXPECT_EQ(switches, 1);
  EXPECT_GE(callsAtSwitch, 1u);
  EXPECT_EQ(this->calls.size(), callsAtSwitch) << "no call after the switch";
  EXPECT_EQ(this->engine.Find("floor"), nullptr);
  EXPECT_EQ(TypeParam::BodyCount(this->engine), 0);
}

// A second body component on one object takes no part: the first keeps the body, and the log
// says which object has the extra one.
TYPED_TEST(ContactContract, ASecondBodyOnOneObjectIsLoggedAndTakesNoPart) {
  this->Floor("floor", {0, 0, 0});
  GameObject& ball = this->Ball("ball", {0, 2, 0});
  LogSink::TakeRecent();
  TypeParam::SecondBody(ball);
  this->Step(150);
  bool logged = false;
  for (const std::string& line : LogSink::TakeRecent())
    logged = logged || (line.find("'ball' has a second") != std::string::npos &&
                        line.find("only the first takes part") != std::string::npos);
  EXPECT_TRUE(logged);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "the first body fell and rests on the floor";
  EXPECT_EQ(TypeParam::BodyCount(this->engine), 2);
}

}  // namespace
}  // namespace orb::contact_test
