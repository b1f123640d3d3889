/*
 * Checks how 2D bodies move: units, body types, definitions, forces, mass and scaling. Each test
 * builds its objects through the fixture, advances the engine one fixed step of 0.02 s per frame,
 * and then reads transforms, velocities or the shared contact log. Expected heights follow from
 * the steps counted: from rest, n steps of full gravity drop a body by 9.81 * 0.0004 * n(n + 1) /
 * 2. The parameterized part runs one force test over several collider set-ups.
 */
#include <cmath>
#include <ostream>

#include "Physics2DFixture.h"

namespace orb::test2d {
namespace {

using Physics2DBody = Physics2DTest;

TEST_F(Physics2DBody, RotationAndAngularVelocityAreInDegrees) {
  GameObject& ball = Ball("ball", {0, 0, 0});
  Body(ball).SetGravityScale(0);
  Body(ball).SetAngularVelocity(90);
  Step(50);  // one second
  EXPECT_NEAR(Body(ball).angularVelocity(), 90, 1e-3);
  EXPECT_NEAR(ball.transform().rotation().ZAngleDegrees(), 90, 0.1);
  EXPECT_NEAR(ball.transform().position().y, 0, 1e-6) << "gravity scale 0 floats";
}

TEST_F(Physics2DBody, KinematicChildFollowsItsParentAndFallsFromThereOnceDynamic) {
  GameObject& drop = engine.CreateObject("drop");
  drop.transform().SetPosition({0, 4, 0});
  // Under the parent at the same world position, so the local offset is zero and moving the parent
  // alone moves the item. The probe's centre is 2 away, which leaves a gap of 1 between the two
  // circles of radius 0.5.
  GameObject& item = Ball("item", {0, 4, 0}, 0.5f, false, &drop.transform());
  Body(item).SetBodyType(Rigidbody2D::BodyType::Kinematic);
  GameObject& probe = Ball("probe", {2, 4, 0});
  Body(probe).SetGravityScale(0);

  Step(30);
  EXPECT_EQ(item.transform().position(), (Vec3{0, 4, 0})) << "a kinematic body ignores gravity";
  EXPECT_TRUE(calls.empty());

  // The body, not only the transform, must follow: moved onto the probe it touches it.
  drop.transform().SetPosition({2, 4, 0});
  Step();
  ASSERT_EQ(CallsTo("probe").size(), 1u);
  EXPECT_EQ(CallsTo("probe")[0].other, "item");
  EXPECT_EQ(item.transform().position(), (Vec3{2, 4, 0})) << "a kinematic body is not pushed back";

  // Takes the item clear of the probe before it turns dynamic, so that no overlap can push it
  // while it falls.
  drop.transform().SetPosition({-1.5f, 4, 0});
  Step(5);
  // Passing true keeps the world position. If the local offset of zero were kept instead, x would
  // jump from -1.5 to 0.
  item.transform().SetParent(nullptr, true);
  Body(item).SetBodyType(Rigidbody2D::BodyType::Dynamic);
  Step();
  Vec3 p = item.transform().position();
  EXPECT_FLOAT_EQ(p.x, -1.5f) << "keeps its place when made dynamic";
  EXPECT_LT(p.y, 4.f);
  // One step of gravity from rest is 9.81 * 0.0004, about 0.004, so y should be near 3.996. A body
  // with speed left over from the parent's moves would miss this narrow band.
  EXPECT_GT(p.y, 3.99f);
  Step(60);
  EXPECT_LT(item.transform().position().y, 0.f);
  EXPECT_FLOAT_EQ(item.transform().position().x, -1.5f);
}

// A body stated by its definition is the body its setters make, applied as it is made.
TEST_F(Physics2DBody, ADefinitionStatesTheBodyItsSettersWouldMake) {
  GameObject& stated = engine.CreateObject("stated");
  stated.transform().SetPosition({-2, 3, 0});
  stated.AddComponent<CircleCollider2D>(0.5f);
  Rigidbody2D& def = stated.AddComponent<Rigidbody2D>({.type = Rigidbody2D::BodyType::Dynamic, .mass = 2, .gravityScale = 0.5f});
  GameObject& set = Ball("set", {2, 3, 0});
  Body(set).SetMass(2);
  Body(set).SetGravityScale(0.5f);
  EXPECT_EQ(def.mass(), 2);
  EXPECT_EQ(def.gravityScale(), 0.5f);
  Step(30);
  // Exact equality is meant: both bodies run the same arithmetic on y, and only their x differs.
  EXPECT_EQ(stated.transform().position().y, set.transform().position().y);
  // 465 is 30 * 31 / 2 for the 30 steps, which gives a drop of about 0.91.
  EXPECT_NEAR(stated.transform().position().y, 3 - 0.5f * 9.81f * 0.0004f * 465, 1e-3) << "half gravity";
  Rigidbody2D& still = engine.CreateObject("still").AddComponent<Rigidbody2D>({.type = Rigidbody2D::BodyType::Static});
  EXPECT_EQ(still.bodyType(), Rigidbody2D::BodyType::Static);
}

TEST_F(Physics2DBody, StaticRigidbodyStaysWhereItsObjectIs) {
  GameObject& pin = Ball("pin", {1, 2, 0});
  Body(pin).SetBodyType(Rigidbody2D::BodyType::Static);
  Body(pin).AddForce({0, 500});
  Step(20);
  EXPECT_EQ(pin.transform().position(), (Vec3{1, 2, 0}));
  // Switched to dynamic it falls from there.
  Body(pin).SetBodyType(Rigidbody2D::BodyType::Dynamic);
  Step(20);
  // 20 steps from rest drop it by about 0.82, to y near 1.18. An upward push held back from the
  // static phase would work against this.
  EXPECT_LT(pin.transform().position().y, 1.5f);
  EXPECT_FLOAT_EQ(pin.transform().position().x, 1.f);
}

// A body of mass 2 under no gravity: a force must change its velocity by F / m * dt in the next
// step and not afterwards, whatever shapes make up the body.
struct ForceCase {
  const char* name;
  void (*build)(GameObject&);
};
// GoogleTest finds this overload by argument type and prints the case's name on failure instead of
// its raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

void SmallCircle(GameObject& o) { o.AddComponent<CircleCollider2D>(0.3f); }
void LargeCircle(GameObject& o) { o.AddComponent<CircleCollider2D>(1.2f); }
void FlatBox(GameObject& o) { o.AddComponent<BoxCollider2D>(Vec2{2, 0.5f}); }
// The scale of 3 makes the world radius 1.5, yet the mass set later must still be exactly 2.
void ScaledCircle(GameObject& o) {
  o.transform().SetLocalScale({3, 3, 1});
  o.AddComponent<CircleCollider2D>(0.5f);
}
// Two shapes of different area, one on each side of the origin; the mass set belongs to the whole
// body and not to each shape.
void CircleAndBox(GameObject& o) {
  o.AddComponent<CircleCollider2D>(0.5f, Vec2{1, 0});
  o.AddComponent<BoxCollider2D>(Vec2{1, 1}, Vec2{-1, 0});
}
void TriggerCircle(GameObject& o) { o.AddComponent<CircleCollider2D>(0.5f).SetIsTrigger(true); }

class Physics2DAddForce : public Physics2DTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Physics2DAddForce, ActsOnTheNextStepOnlyAndTheMassIsExact) {
  constexpr float dt = Engine::kFixedDeltaTime;
  Prefab prefab;
  prefab.name = "body";
  // The lambda captures nothing: GetParam is static and can be called from inside the build.
  prefab.build = [](GameObject& root) {
    GetParam().build(root);
    auto& rb = root.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetMass(2);
    rb.AddForce({10, -4});  // given inside the build, before the body can exist
  };
  auto& rb = *engine.Instantiate(prefab, {3, 1, 0}, Quat::Identity()).GetComponent<Rigidbody2D>();
  Step();
  // With mass 2 and a step of 0.02 s, the force (10, -4) gives a velocity of (0.1, -0.04).
  EXPECT_NEAR(rb.velocity().x, 10 / 2.f * dt, 1e-6);
  EXPECT_NEAR(rb.velocity().y, -4 / 2.f * dt, 1e-6);
  Step(3);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-6) << "Box2D clears forces after each step";
  rb.AddForce({-20, 0});  // on the live body
  Step();
  // The second force takes 20 / 2 * 0.02 = 0.2 off x, from 0.1 to -0.1, and the step after it must
  // leave that unchanged.
  EXPECT_NEAR(rb.velocity().x, 0.1f - 20 / 2.f * dt, 1e-6);
  Step();
  EXPECT_NEAR(rb.velocity().x, -0.1f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Physics2DAddForce,
                         ::testing::Values(ForceCase{"SmallCircle", SmallCircle}, ForceCase{"LargeCircle", LargeCircle},
                                           ForceCase{"FlatBox", FlatBox}, ForceCase{"ScaledCircle", ScaledCircle},
                                           ForceCase{"CircleAndBox", CircleAndBox},
                                           ForceCase{"TriggerCircle", TriggerCircle}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DBody, ScaleChangesAfterCreationRebuildTheShapes) {
  // A floor like the play field's: a 2 x 1 box hanging below its origin, scaled to (10, 1) after
  // its body exists, so its top at y = -5 spans x from -10 to 10.
  GameObject& floor = engine.CreateObject("floor");
  floor.transform().SetPosition({0, -5, 0});
  floor.AddComponent<BoxCollider2D>(Vec2{2, 1}, Vec2{0, -0.5f});
  struct Case {
    float x;
    Vec3 scale;
    bool rests;
    float restY;  // centre height at rest: floor top plus the scaled radius
  };
  // The scale (0.5, 2) shows that a circle takes its largest axis: 0.3 * 2 = 0.6 above the floor's
  // top at -5 gives -4.4. Balls at x = 11 or -11 reach in only to 10.7, so they miss the floor's
  // edge at 10 and fall.
  const Case cases[] = {
      {-9.6f, {1, 1, 1}, true, -4.7f},  {0, {1, 1, 1}, true, -4.7f},    {9.6f, {1, 1, 1}, true, -4.7f},
      {5, {0.5f, 2, 1}, true, -4.4f},   {-11, {1, 1, 1}, false, 0},     {11, {1, 1, 1}, false, 0},
  };
  // All the balls share one name, so they are kept by pointer, in the order of the cases.
  std::vector<GameObject*> balls;
  for (const Case& c : cases) {
    GameObject& b = Ball("ball", {c.x, -3, 0}, 0.3f);
    balls.push_back(&b);
  }
  // This step comes before any scaling, so the bodies already exist and their shapes have to be
  // rebuilt.
  Step();
  floor.transform().SetLocalScale({10, 1, 1});
  for (size_t i = 0; i < balls.size(); ++i) balls[i]->transform().SetLocalScale(cases[i].scale);
  Step(150);
  for (size_t i = 0; i < balls.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "ball at x " << cases[i].x);
    float y = balls[i]->transform().position().y;
    if (cases[i].rests)
      EXPECT_NEAR(y, cases[i].restY, 0.02f);
    else
      EXPECT_LT(y, -10.f);
  }
}

}  // namespace
}  // namespace orb::test2d
