/*
 * Checks 3D bodies through what they do in the world: where balls come to rest, how they follow or
 * leave a parent, and how forces, drag, gravity, constraints and late changes act on them. Each
 * test builds objects through the fixture, runs a counted number of fixed 0.02 s steps, and
 * compares transforms and velocities with values worked out from that count. Settings made before
 * the first Step test how a body is created; those made between steps test how a live body picks
 * up a change. The rest-height cases share one test body and differ only in their table row.
 */
#include "Physics3DFixture.h"

namespace orb::test3d {
namespace {

using Physics3DBodyTest = Physics3DTest;

// Where a ball comes to rest on a floor tells whether both shapes were built at their world size.
struct RestCase {
  const char* name;
  float radius = 0.5f;
  Vec3 ballScale{1, 1, 1};
  Vec3 ballCenter{};
  bool ballUnderScaledParent = false;  // the ball's scale comes from a parent scaled 2
  Vec3 floorSize{10, 1, 10};
  Vec3 floorScale{1, 1, 1};
  Vec3 floorCenter{};
  int floorScaledAfterSteps = 0;  // 0: scaled before the first step
  float restY = 1;                // the ball object's height at rest
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class Physics3DRestHeightTest : public Physics3DTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(Physics3DRestHeightTest, BallRestsOnTheFloorAtItsWorldSize) {
  const RestCase& c = GetParam();
  GameObject& floor = engine.CreateObject("floor");
  auto& box = floor.AddComponent<BoxCollider>(c.floorSize);
  box.SetCenter(c.floorCenter);
  // Without a parent the ball is a root object. With one, its own scale stays 1 and the factor of
  // 2 has to come down through the hierarchy.
  GameObject* parent = c.ballUnderScaledParent ? &engine.CreateObject("parent") : nullptr;
  if (parent) parent->transform().SetLocalScale({2, 2, 2});
  GameObject& ball = engine.CreateObject("ball", parent ? &parent->transform() : nullptr);
  ball.transform().SetPosition({0, 4, 0});
  ball.transform().SetLocalScale(c.ballScale);
  ball.AddComponent<SphereCollider>(c.radius).SetCenter(c.ballCenter);
  ball.AddComponent<Rigidbody>();
  if (c.floorScaledAfterSteps == 0) floor.transform().SetLocalScale(c.floorScale);
  // For 0 this runs no step, so the floor has its final scale before any body is simulated. For 5
  // the ball falls only about 0.06 from y = 4 and is still far above the floor when the scale
  // changes.
  Step(c.floorScaledAfterSteps);
  // Repeats the same scale when it was already set above; in the run-time case this is the actual
  // change.
  floor.transform().SetLocalScale(c.floorScale);
  Step(150);
  EXPECT_NEAR(ball.transform().position().y, c.restY, 0.02f);
  EXPECT_NEAR(ball.transform().position().x, 0, 0.02f);
}

// Worked rows: the scale (1, -3, 1) counts by size, so the radius is 0.5 * 3 = 1.5 and the ball
// rests at 0.5 + 1.5 = 2. A floor of height 1 scaled by 2 has its top at 1, so the ball rests at
// 1.5. With the ball's collider centre 0.5 below its object, the sphere sits at 1 and the object
// at 1.5.
INSTANTIATE_TEST_SUITE_P(
    Physics3DShapes, Physics3DRestHeightTest,
    ::testing::Values(RestCase{"plain"}, RestCase{"uniformly_scaled_ball", 0.5f, {2, 2, 2}, {}, false, {10, 1, 10}, {1, 1, 1}, {}, 0, 1.5f},
                      RestCase{"ball_radius_takes_largest_axis", 0.5f, {1, -3, 1}, {}, false, {10, 1, 10}, {1, 1, 1}, {}, 0, 2},
                      RestCase{"ball_scaled_by_parent", 0.5f, {1, 1, 1}, {}, true, {10, 1, 10}, {1, 1, 1}, {}, 0, 1.5f},
                      RestCase{"ball_center_offset", 0.5f, {1, 1, 1}, {0, -0.5f, 0}, false, {10, 1, 10}, {1, 1, 1}, {}, 0, 1.5f},
                      RestCase{"floor_scaled_after_copy", 0.5f, {1, 1, 1}, {}, false, {1, 1, 1}, {10, 2, 10}, {}, 0, 1.5f},
                      RestCase{"floor_scaled_at_run_time", 0.5f, {1, 1, 1}, {}, false, {1, 1, 1}, {10, 2, 10}, {}, 5, 1.5f},
                      RestCase{"floor_center_offset", 0.5f, {1, 1, 1}, {}, false, {10, 1, 10}, {1, 1, 1}, {0, 0.5f, 0}, 0, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DBodyTest, CopyPlacedAfterCreationStartsThereAndAMovedBodyContinuesFromItsNewPlace) {
  Box("floor", {0, 0, 0});
  Prefab ballPrefab{"ball", {}, {}, {1, 1, 1}, [](GameObject& root) {
                      root.AddComponent<SphereCollider>(0.5f);
                      root.AddComponent<Rigidbody>();
                    }};
  // Copied inside the floor, then placed: a body made at creation would be thrown out of the floor.
  GameObject& ball = engine.Instantiate(ballPrefab, {0, 0, 0}, Quat::Identity());
  ball.transform().SetPosition({5, 3, 0});
  Step();
  EXPECT_NEAR(ball.transform().position().x, 5, 1e-4);
  // One step of gravity takes off only about 0.004, so the tolerance of 0.01 allows the fall but
  // no push from the floor.
  EXPECT_NEAR(ball.transform().position().y, 3, 0.01);
  EXPECT_TRUE(calls.empty());
  ball.transform().SetPosition({-4, 3, 1});
  Step();
  EXPECT_NEAR(ball.transform().position().x, -4, 1e-4);
  EXPECT_NEAR(ball.transform().position().z, 1, 1e-4);
  EXPECT_LT(ball.transform().position().y, 3);
  // Two steps of gravity give 2 * 9.81 * 0.02, about -0.39. A move that reset the velocity would
  // leave only one step's worth, about -0.2, and fail here.
  EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().y, -0.3f) << "a moved body keeps its velocity";
}

TEST_F(Physics3DBodyTest, KinematicBallFollowsItsParentAndFallsWhenMadeDynamic) {
  Box("floor", {0, 0, 0}, {20, 1, 10});
  GameObject& probe = Ball("probe", {0, 1, 0});
  GameObject& parent = engine.CreateObject("holder");
  parent.transform().SetPosition({-3, 1, 0});
  // Created under the holder with no position of its own, so it sits exactly where the holder is.
  GameObject& held = engine.CreateObject("held", &parent.transform());
  held.AddComponent<SphereCollider>(0.5f);
  auto& rb = held.AddComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  Step(30);
  EXPECT_EQ(held.transform().position(), (Vec3{-3, 1, 0})) << "a kinematic body does not fall";

  // Sweep the holder through the probe; only a body that follows its parent can push it.
  for (int i = 0; i < 40; ++i) {
    parent.transform().SetPosition(parent.transform().position() + Vec3{0.1f, 0, 0});
    Step();
  }
  EXPECT_GT(probe.transform().position().x, 1.2f);
  bool probeHeardHeld = false;
  // The probe also logs its contacts with the floor, so its calls are searched for the one from
  // the held ball.
  for (const Call& c : CallsTo("probe")) probeHeardHeld |= c.kind == "enter" && c.other == "held";
  EXPECT_TRUE(probeHeardHeld);

  // Lifts the ball clear of floor and probe before release. This jump of 3 in one step would be
  // 150 units per second if it were turned into velocity, which the check after release rules out.
  parent.transform().SetPosition({1, 4, 0});
  Step();
  held.transform().SetParent(nullptr);
  rb.SetIsKinematic(false);
  EXPECT_FALSE(rb.isKinematic());
  Vec3 released = held.transform().position();
  EXPECT_NEAR(released.x, 1, 1e-4);
  EXPECT_NEAR(released.y, 4, 1e-4);
  EXPECT_NEAR(rb.velocity().Length(), 0, 1e-4) << "the holder's sweep is not carried over";
  Step();
  EXPECT_NEAR(held.transform().position().x, 1, 1e-3) << "keeps its place";
  EXPECT_NEAR(held.transform().position().y, 4, 0.01);
  Step(10);
  // 11 steps after release the speed is about 11 * 9.81 * 0.02 = 2.2 and the drop about 0.26,
  // which puts the ball near y = 3.74.
  EXPECT_LT(rb.velocity().y, -1.f);
  EXPECT_LT(held.transform().position().y, 3.8f);
}

// A body stated by its definition is the body its setters make, applied as it is made.
TEST_F(Physics3DBodyTest, ADefinitionStatesTheBodyItsSettersWouldMake) {
  GameObject& stated = engine.CreateObject("stated");
  stated.transform().SetPosition({-2, 3, 0});
  stated.AddComponent<SphereCollider>(0.5f);
  Rigidbody& def = stated.AddComponent<Rigidbody>({.mass = 2, .freezePositionZ = true, .drag = 0.8f, .angularDrag = 0.3f});
  GameObject& set = Ball("set", {2, 3, 0});
  Rigidbody& byHand = *set.GetComponent<Rigidbody>();
  byHand.SetMass(2);
  byHand.SetFreezePositionZ(true);
  byHand.SetDrag(0.8f);
  byHand.SetAngularDrag(0.3f);
  EXPECT_EQ(def.mass(), 2);
  EXPECT_TRUE(def.freezePositionZ());
  EXPECT_EQ(def.drag(), 0.8f);
  EXPECT_EQ(def.angularDrag(), 0.3f);
  // A field the definition leaves out keeps its default.
  EXPECT_FALSE(def.isKinematic());
  Step(30);
  // Both balls go through the same steps with the same settings, so their heights must match
  // exactly and not just closely.
  EXPECT_EQ(stated.transform().position().y, set.transform().position().y);
  EXPECT_LT(stated.transform().position().y, 3.f);
  Rigidbody& held = engine.CreateObject("held").AddComponent<Rigidbody>({.isKinematic = true});
  EXPECT_TRUE(held.isKinematic());
}

TEST_F(Physics3DBodyTest, FreezePositionZKeepsThePlaneButNotTheRotation) {
  for (bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "frozen" : "free");
    // A static bump hit off-centre in both x and z.
    GameObject& bump = engine.CreateObject("bump");
    bump.AddComponent<SphereCollider>(0.5f);
    // The horizontal offset is about 0.46, less than the two radii together, so the ball does hit
    // the bump, and the contact pushes it towards both +x and +z.
    GameObject& ball = Ball("ball", {0.35f, 2, 0.3f});
    ball.GetComponent<Rigidbody>()->SetFreezePositionZ(freeze);
    Step(60);
    Vec3 p = ball.transform().position();
    EXPECT_GT(p.x, 0.6f) << "rolled off the bump";
    if (freeze) {
      EXPECT_FLOAT_EQ(p.z, 0.3f);
    } else {
      EXPECT_GT(p.z, 0.4f) << "without the constraint the bump pushes it along z";
    }
    // Checked in both rounds: freezing z must hold back the movement only, while the contact still
    // sets the ball turning.
    EXPECT_GT(AngleFromIdentityDegrees(ball.transform().rotation()), 10.f);
    EXPECT_GT(ball.GetComponent<Rigidbody>()->angularVelocity().Length(), 0.1f);
    engine.Destroy(bump);
    engine.Destroy(ball);
    // Lets the removal take effect, so the next round's bump and ball do not meet the old pair at
    // the same places.
    Step();
  }
}

TEST_F(Physics3DBodyTest, GravityChangedAtRunTimeWakesAndMovesBodiesSideways) {
  EXPECT_EQ(world().gravity(), (Vec3{0, -9.81f, 0}));
  Box("floor", {0, 0, 0}, {40, 1, 10});
  GameObject& ball = Ball("ball", {0, 1.2f, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  // Four seconds let the ball drop 0.2, settle and fall asleep.
  Step(200);
  ASSERT_TRUE(rb.IsSleeping()) << "the case of interest: a resting body asleep";
  world().SetGravity({9.81f, -9.81f, 0});
  EXPECT_EQ(world().gravity(), (Vec3{9.81f, -9.81f, 0}));
  // A ball left asleep would stay at x = 0. In these 0.6 s it can travel less than 2, so it cannot
  // run off a floor that reaches to x = 20.
  Step(30);
  EXPECT_GT(ball.transform().position().x, 0.5f);
  EXPECT_GT(rb.velocity().x, 1.f);
  EXPECT_NEAR(ball.transform().position().y, 1, 0.02f) << "still on the floor";
}

TEST_F(Physics3DBodyTest, ForceActsOverTheNextStepOnly) {
  world().SetGravity({0, 0, 0});
  GameObject& ball = Ball("ball", {0, 0, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetMass(2);
  rb.AddForce({10, 0, 0});
  Step();
  EXPECT_NEAR(rb.velocity().x, 10.f / 2 * Engine::kFixedDeltaTime, 1e-5);
  Step(3);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5) << "the force was cleared after its step";
  // The velocity is updated before the position, so all four steps move the ball by 0.1 * 0.02,
  // 0.008 in total. Moving with the old velocity would lose the first step and give 0.006.
  EXPECT_NEAR(ball.transform().position().x, 4 * 0.1f * Engine::kFixedDeltaTime, 1e-5);
}

// Drag takes (1 - drag) to the power of the step's length off each velocity every step, each
// body by its own values (bodies of different drags side by side, one changed mid-flight).
TEST_F(Physics3DBodyTest, EachBodyKeepsItsOwnDragAndAngularDrag) {
  world().SetGravity({0, 0, 0});
  struct Case {
    float drag, angularDrag;
    float dragAfter;  // from the second half of the flight
  };
  // Drag 0 must leave the speed alone and drag 1 must stop the body in its first step. Only the
  // fifth row changes its drag on the way, from 0.7 to 0.05.
  const std::vector<Case> cases = {{0, 0, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0}, {0.2f, 0.7f, 0.2f}, {0.7f, 0.2f, 0.05f}, {1, 1, 1}};
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Placed 3 apart and sent along y at equal speed, the balls of radius 0.5 never touch, so drag
    // alone changes their motion.
    GameObject& ball = Ball("ball" + std::to_string(i), {3.f * static_cast<float>(i), 0, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.SetDrag(cases[i].drag);
    rb.SetAngularDrag(cases[i].angularDrag);
    rb.SetVelocity({0, 2, 0});
    rb.SetAngularVelocity({0, 0, 3});
    bodies.push_back(&rb);
  }
  // For drag 0.5 the factor is 0.5 to the power 0.02, about 0.986 per step, which halves the speed
  // over one second.
  const auto factor = [](float drag) { return std::pow(1 - drag, Engine::kFixedDeltaTime); };
  // The expected values start from the speed 2 and spin 3 given above and are multiplied along
  // with each step.
  std::vector<float> speed(cases.size(), 2), spin(cases.size(), 3);
  for (int half = 0; half < 2; ++half) {
    if (half == 1)
      for (size_t i = 0; i < cases.size(); ++i) bodies[i]->SetDrag(cases[i].dragAfter);
    for (int step = 0; step < 10; ++step) {
      Step();
      for (size_t i = 0; i < cases.size(); ++i) {
        speed[i] *= factor(half == 0 ? cases[i].drag : cases[i].dragAfter);
        spin[i] *= factor(cases[i].angularDrag);
      }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("body " + std::to_string(i) + (half == 0 ? ", first half" : ", second half"));
      // The tolerance scales with the starting value, 2 here and 3 for the spin.
      EXPECT_NEAR(bodies[i]->velocity().y, speed[i], 1e-5f * 2);
      EXPECT_NEAR(bodies[i]->angularVelocity().z, spin[i], 1e-5f * 3);
    }
  }
  EXPECT_LT(speed[4], speed[3]) << "the case table spans distinct drags";
}

// A shape added to a body's object after it moved alone gives it its collisions from the next step.
TEST_F(Physics3DBodyTest, AColliderAddedToAFallingBodyLandsIt) {
  Box("floor", {0, 0, 0});
  GameObject& ball = engine.CreateObject("ball");
  ball.transform().SetPosition({0, 1.2f, 0});
  ball.AddComponent<Rigidbody>();
  // Two steps drop the body by about 0.012, so the sphere added next still starts above the floor.
  Step(2);
  EXPECT_LT(ball.transform().position().y, 1.2f) << "falls without a shape";
  ball.AddComponent<SphereCollider>(0.5f);
  Step(60);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "rests on the floor's top at 0.5";
}

TEST_F(Physics3DBodyTest, InactiveAndDestroyedObjectsLeaveTheWorld) {
  GameObject& ball = Ball("ball", {0, 5, 0});
  GameObject& other = Ball("other", {3, 5, 0});
  Step(5);
  EXPECT_EQ(world().bodyCount(), 2);
  ball.SetActive(false);
  // Switching an object off takes its body out at once, with no step between; the destroyed object
  // below is counted only after a step.
  EXPECT_EQ(world().bodyCount(), 1);
  Vec3 parked = ball.transform().position();
  Step(10);
  EXPECT_EQ(ball.transform().position(), parked);
  ball.SetActive(true);
  Step(10);
  // Ten steps from rest already drop the ball by about 0.216, so this holds even if it starts
  // again without its old speed.
  EXPECT_LT(ball.transform().position().y, parked.y - 0.2f);
  engine.Destroy(other);
  Step();
  EXPECT_EQ(world().bodyCount(), 1);
}

}  // namespace
}  // namespace orb::test3d
