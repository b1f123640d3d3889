#include "Physics3DFixture.h"

namespace orb::test3d {
namespace {

// Bodies held to the z plane, as the game's items are.
class Physics3DSleepTest : public Physics3DTest {
 protected:
  GameObject& PlaneBall(const std::string& name, Vec3 position, float radius) {
    GameObject& o = Ball(name, position, radius);
    o.GetComponent<Rigidbody>()->SetFreezePositionZ(true);
    return o;
  }
  static Rigidbody& Body(GameObject& o) { return *o.GetComponent<Rigidbody>(); }

  // A box 5.6 wide, closed at the sides and the bottom, filled with `count` balls of mixed sizes.
  std::vector<GameObject*> FillBox(int count) {
    Box("floor", {0, -5.5f, 0}, {10, 1, 4});
    Box("left", {-3.3f, 0, 0}, {1, 12, 4});
    Box("right", {3.3f, 0, 0}, {1, 12, 4});
    std::vector<GameObject*> balls;
    for (int i = 0; i < count; ++i) {
      float radius = 0.26f + 0.34f * static_cast<float>((i * 7) % 11) / 10.f;
      balls.push_back(&PlaneBall("ball" + std::to_string(i),
                                 {-2.3f + 0.9f * static_cast<float>(i % 6), -4.f + 1.2f * static_cast<float>(i / 6), 0}, radius));
    }
    return balls;
  }
  static int Sleeping(const std::vector<GameObject*>& balls) {
    int n = 0;
    for (GameObject* b : balls) n += Body(*b).IsSleeping() ? 1 : 0;
    return n;
  }
};

// A settled pile only jitters on the spot under the solver; it must sleep all the same.
TEST_F(Physics3DSleepTest, ARestingPileSleeps) {
  std::vector<GameObject*> pile = FillBox(36);
  Step(1000);  // 20 s: a deep pile goes on settling for a while
  EXPECT_EQ(Sleeping(pile), 36);
}

// A full box: sixty bodies, each creeping on a little now and then as the pile slumps, still
// come to rest together well within the time a player waits between drops in a full box.
TEST_F(Physics3DSleepTest, AFullBoxComesToRestSoon) {
  std::vector<GameObject*> pile = FillBox(60);
  Step(600);  // 12 s
  EXPECT_EQ(Sleeping(pile), 60);
}

// A slowly rolling ball (below Bullet's speed limits) is not stopped while it still goes.
TEST_F(Physics3DSleepTest, ASlowlyRollingBallKeepsGoing) {
  Box("long floor", {0, -0.5f, 0}, {200, 1, 4});
  GameObject& roller = PlaneBall("roller", {0, 0.5f, 0}, 0.5f);
  Step(20);
  Body(roller).SetVelocity({0.3f, 0, 0});
  Step(100);  // 2 s
  EXPECT_FALSE(Body(roller).IsSleeping());
  EXPECT_GT(roller.transform().position().x, 0.4f);
}

// A ball resting on a support, asleep, must fall when what holds it up goes away or moves,
// whether the support is a sleeping ball or a wall.
enum class SupportChange { DestroyBall, BallTurnsTrigger, DeactivateBall, DestroyShelf, MoveShelfDown };
struct SupportCase {
  const char* name;
  SupportChange change;
};
void PrintTo(const SupportCase& c, std::ostream* os) { *os << c.name; }

class Physics3DSupportTest : public Physics3DSleepTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(Physics3DSupportTest, ASleepingBallFallsWhenItsSupportChanges) {
  const SupportChange change = GetParam().change;
  // A tube one ball wide: a shelf, on it either the top ball or a support ball under it.
  Box("floor", {0, -5.5f, 0}, {10, 1, 4});
  Box("tube left", {-1.f, 0, 0}, {1, 12, 4});
  Box("tube right", {1.f, 0, 0}, {1, 12, 4});
  GameObject& shelf = Box("shelf", {0, -0.5f, 0}, {1, 1, 4});
  bool onBall = change == SupportChange::DestroyBall || change == SupportChange::BallTurnsTrigger ||
                change == SupportChange::DeactivateBall;
  GameObject* support = onBall ? &PlaneBall("support", {0, 0.5f, 0}, 0.5f) : nullptr;
  GameObject& top = PlaneBall("top", {0, onBall ? 1.5f : 0.5f, 0}, 0.5f);
  Step(150);
  ASSERT_TRUE(Body(top).IsSleeping());
  float restY = top.transform().position().y;
  switch (change) {
    case SupportChange::DestroyBall: engine.Destroy(*support); break;
    case SupportChange::BallTurnsTrigger: support->GetComponent<SphereCollider>()->SetIsTrigger(true); break;
    case SupportChange::DeactivateBall: support->SetActive(false); break;
    case SupportChange::DestroyShelf: engine.Destroy(shelf); break;
    case SupportChange::MoveShelfDown: shelf.transform().SetPosition({0, -2.5f, 0}); break;
  }
  Step(100);
  EXPECT_LT(top.transform().position().y, restY - 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Physics3DSleep, Physics3DSupportTest,
                         ::testing::Values(SupportCase{"support_ball_destroyed", SupportChange::DestroyBall},
                                           SupportCase{"support_ball_turns_trigger", SupportChange::BallTurnsTrigger},
                                           SupportCase{"support_ball_deactivated", SupportChange::DeactivateBall},
                                           SupportCase{"shelf_destroyed", SupportChange::DestroyShelf},
                                           SupportCase{"shelf_moved_down_by_hand", SupportChange::MoveShelfDown}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ball dropped onto a sleeping pile wakes it, and the contacts of the pile's touching pairs
// go on being delivered while it sleeps (merges of touching items rely on them).
TEST_F(Physics3DSleepTest, ASleepingPileIsWokenByAFallingBallAndKeepsItsContacts) {
  std::vector<GameObject*> pile = FillBox(24);
  Step(1000);
  ASSERT_EQ(Sleeping(pile), 24);
  for (int step = 0; step < 5; ++step) {
    calls.clear();
    Step(1);
    size_t staysWhileAsleep = 0;
    for (const Call& c : calls) staysWhileAsleep += c.kind == "stay";
    EXPECT_GE(staysWhileAsleep, 24u) << "step " << step << " of the sleep";
  }
  // A behaviour added to a sleeping ball hears the ball's lasting contacts from the next step.
  pile.front()->AddComponent<Recorder>(calls, "late listener");
  calls.clear();
  Step(1);
  EXPECT_FALSE(CallsTo("late listener").empty());

  GameObject& dropped = PlaneBall("dropped", {0.3f, 4.5f, 0}, 0.5f);
  std::vector<Vec3> before;
  for (GameObject* b : pile) before.push_back(b->transform().position());
  Step(100);
  EXPECT_TRUE(!CallsTo("dropped").empty());
  int moved = 0;
  for (size_t i = 0; i < pile.size(); ++i) moved += (pile[i]->transform().position() - before[i]).Length() > 1e-4f ? 1 : 0;
  EXPECT_GT(moved, 0);
  EXPECT_LT(dropped.transform().position().y, 4.f);
}

// A pile that has slept for a while (the world no longer needs to step it) answers at once to
// whatever reaches it from outside, each way a game can reach it.
enum class Disturbance { Force, Velocity, Gravity, WokenByHand, KinematicPush, WallMovedAway };
struct DisturbanceCase {
  const char* name;
  Disturbance how;
};
void PrintTo(const DisturbanceCase& c, std::ostream* os) { *os << c.name; }

class Physics3DDisturbanceTest : public Physics3DSleepTest, public ::testing::WithParamInterface<DisturbanceCase> {};

TEST_P(Physics3DDisturbanceTest, ALongSleepingPileAnswersAtOnce) {
  std::vector<GameObject*> pile = FillBox(24);
  GameObject& pusher = engine.CreateObject("pusher");
  pusher.transform().SetPosition({0, 6, 0});
  pusher.AddComponent<BoxCollider>(Vec3{1, 1, 4});
  pusher.AddComponent<Rigidbody>().SetIsKinematic(true);
  Step(1000);
  ASSERT_EQ(Sleeping(pile), 24);
  Step(50);  // a second of sleep
  GameObject& ball = *pile.back();  // in the pile's top row
  std::vector<Vec3> before;
  for (GameObject* b : pile) before.push_back(b->transform().position());
  GameObject* right = nullptr;
  for (auto& o : engine.objects())
    if (o->name() == "right") right = o.get();
  switch (GetParam().how) {
    case Disturbance::Force: Body(ball).AddForce({0, 400, 0}); break;
    case Disturbance::Velocity: Body(ball).SetVelocity({0, 4, 0}); break;
    case Disturbance::Gravity: world().SetGravity({5, -9.81f, 0}); break;
    case Disturbance::WokenByHand:
      Body(ball).WakeUp();
      ball.transform().SetPosition(ball.transform().position() + Vec3{0, 1, 0});
      break;
    case Disturbance::KinematicPush:
      for (int i = 0; i < 60; ++i) {
        pusher.transform().SetPosition(pusher.transform().position() - Vec3{0, 0.15f, 0});
        Step(1);
      }
      break;
    case Disturbance::WallMovedAway: right->transform().SetPosition({6, 0, 0}); break;
  }
  Step(10);
  int moved = 0;
  for (size_t i = 0; i < pile.size(); ++i) moved += (pile[i]->transform().position() - before[i]).Length() > 0.01f ? 1 : 0;
  EXPECT_GT(moved, 0);
  EXPECT_LT(Sleeping(pile), 24);
}

INSTANTIATE_TEST_SUITE_P(Physics3DSleep, Physics3DDisturbanceTest,
                         ::testing::Values(DisturbanceCase{"force", Disturbance::Force},
                                           DisturbanceCase{"velocity", Disturbance::Velocity},
                                           DisturbanceCase{"gravity", Disturbance::Gravity},
                                           DisturbanceCase{"woken_and_moved_by_hand", Disturbance::WokenByHand},
                                           DisturbanceCase{"kinematic_push", Disturbance::KinematicPush},
                                           DisturbanceCase{"wall_moved_away", Disturbance::WallMovedAway}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb::test3d
