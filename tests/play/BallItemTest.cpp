/*
 * Checks two behaviours of a ball on a real board built by BoardFixture: what a single checkState
 * call does around the death line, and how the 3D model turns while its item falls. The line cases
 * run in both modes, place a held item at a chosen height and call checkState by hand, so no
 * engine frame takes part. The tumble test does the opposite: it lets frames run and measures how
 * far the model child turned between two of them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "BoardFixture.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics3d/SphereCollider.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;
using GameState = GameManager::_gameState;

struct DeathCase {
  const char* name;
  float aboveLine;  // the item's centre relative to the line
  State state;
  GameState before;
  State stateAfter;
  GameState after;
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class DeathTest : public ::testing::TestWithParam<std::tuple<bool, DeathCase>> {
 protected:
  BoardFixture board;
};

// Tries the 2D circle first and otherwise takes the sphere without a null check, so the item must
// carry one of the two colliders.
bool IsTrigger(BallItem& item) {
  if (auto* c = item.gameObject().GetComponent<CircleCollider2D>()) return c->isTrigger();
  return item.gameObject().GetComponent<SphereCollider>()->isTrigger();
}

void SetTrigger(BallItem& item, bool trigger) {
  if (auto* c = item.gameObject().GetComponent<CircleCollider2D>())
    c->SetIsTrigger(trigger);
  else
    item.gameObject().GetComponent<SphereCollider>()->SetIsTrigger(trigger);
}

TEST_P(DeathTest, LineCrossingAndDeathFollowTheStrictHeightTests) {
  auto [mode3D, c] = GetParam();
  board.Load(mode3D);
  GameManager& gm = board.gm();
  // Written by hand, since no frame runs here to work the line out. An aboveLine of -0.01 then
  // puts the centre at 2.99.
  gm.BoxLine = 3;
  gm.GameState = c.before;
  BallItem& item = board.AddItem(2, {0.5f, 3 + c.aboveLine, 0}, c.state, true);
  // Starting as a trigger means that a solid shape afterwards can only come from checkState.
  SetTrigger(item, true);

  item.checkState();

  EXPECT_EQ(item.state, c.stateAfter);
  EXPECT_EQ(gm.GameState, c.after);
  // The shape turns solid exactly when the item leaves WaitDrop below the line.
  bool crossed = c.state == State::WaitDrop && c.stateAfter == State::Droping;
  EXPECT_EQ(IsTrigger(item), !crossed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeathTest,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            DeathCase{"WaitingJustBelowTurnsSolid", -0.01f, State::WaitDrop, GameState::PLAY, State::Droping, GameState::PLAY},
            DeathCase{"WaitingOnTheLineStaysATrigger", 0, State::WaitDrop, GameState::PLAY, State::WaitDrop, GameState::PLAY},
            DeathCase{"WaitingAboveNeverEndsTheGame", 0.01f, State::WaitDrop, GameState::PLAY, State::WaitDrop, GameState::PLAY},
            DeathCase{"RestingJustAboveEndsTheGame", 0.01f, State::StayBox, GameState::PLAY, State::StayBox, GameState::DEAD},
            DeathCase{"RestingOnTheLineDoesNot", 0, State::StayBox, GameState::PLAY, State::StayBox, GameState::PLAY},
            DeathCase{"RestingBelowDoesNot", -0.01f, State::StayBox, GameState::PLAY, State::StayBox, GameState::PLAY},
            DeathCase{"FallingAboveDoesNot", 0.01f, State::Droping, GameState::PLAY, State::Droping, GameState::PLAY},
            DeathCase{"StoppedGameStaysStopped", 0.5f, State::StayBox, GameState::STOP, State::StayBox, GameState::STOP},
            DeathCase{"DeadGameStaysDead", 0.5f, State::StayBox, GameState::DEAD, State::StayBox, GameState::DEAD})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) ? "3D_" : "2D_") + std::get<1>(info.param).name;
    });

// The rotation angle of a unit quaternion, in degrees.
float AngleDegrees(Quat q) { return 2 * std::acos(std::fmin(1.f, std::fabs(q.w))) * 180.f / 3.14159265f; }

TEST(TumbleTest, ModelSpinsAt300DegreesPerSecondAboutItsDrawnAxisOnlyWhileFalling) {
  BoardFixture board;
  board.Load(true);
  board.Frames(1);
  BallItem& falling = board.AddItem(3, {-1, 0, 0}, State::Droping, true);
  BallItem& resting = board.AddItem(3, {1, 0, 0}, State::StayBox, true);
  board.Frames(1);  // first frame of both: the axis is drawn, the falling one turns
  for (BallItem* b : {&falling, &resting}) {
    ASSERT_TRUE(b->tumbleDrawn());
    for (float v : {b->tumble().x, b->tumble().y, b->tumble().z}) EXPECT_LE(std::fabs(v), 360.f);
  }
  // Both values are taken after the axis was drawn, so the next frame adds one plain step of
  // rotation and nothing else.
  Quat before = falling.transform().GetChild(0)->localRotation();
  Vec3 axisDrawn = falling.tumble();
  board.Frames(1);
  // Undoing the earlier rotation leaves only the turn of that one frame: 300 degrees per second
  // over 1/60 s is 5 degrees.
  Quat step = (before.Inverse() * falling.transform().GetChild(0)->localRotation()).Normalized();
  EXPECT_NEAR(AngleDegrees(step), 300.f / 60, 0.05f);
  // A quaternion and its negative are the same rotation, so with a negative w the vector part
  // points against the axis. Flipping it keeps the dot product below near 1 instead of -1.
  Vec3 axis = Vec3{step.x, step.y, step.z}.Normalized() * (step.w < 0 ? -1.f : 1.f);
  EXPECT_GT(Vec3::Dot(axis, axisDrawn.Normalized()), 0.999f);
  EXPECT_EQ(falling.tumble(), axisDrawn);  // drawn once
  // The resting item drew an axis too, yet its model has not turned.
  EXPECT_NEAR(AngleDegrees(resting.transform().GetChild(0)->localRotation()), 0, 1e-3f);
  // The body itself does not turn with the model.
  EXPECT_NEAR(AngleDegrees(falling.transform().localRotation()), 0, 1e-3f);
}

}  // namespace
}  // namespace orb::testing
