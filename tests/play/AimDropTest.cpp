#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "BoardFixture.h"

namespace orb::testing {
namespace {

using GameState = GameManager::_gameState;

struct LimitCase {
  const char* name;
  float stored, next;
  bool right, left;
  float expected;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitRuleTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitRuleTest, OffsetIsTakenOnlyAwayFromTheLimitThatIsTouched) {
  const LimitCase& c = GetParam();
  EXPECT_FLOAT_EQ(GameManager::LimitPosOffset(c.stored, c.next, c.right, c.left), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitRuleTest,
                         ::testing::Values(LimitCase{"FreeRight", 0, 1, false, false, 1},
                                           LimitCase{"FreeLeft", 0, -1, false, false, -1},
                                           LimitCase{"UnchangedAtRightLimit", 0.5f, 0.5f, true, false, 0.5f},
                                           LimitCase{"RightLimitRefusesRight", 0, 1, true, false, 0},
                                           LimitCase{"RightLimitTakesLeft", 0, -1, true, false, -1},
                                           LimitCase{"LeftLimitRefusesLeft", 0, -1, false, true, 0},
                                           LimitCase{"LeftLimitTakesRight", 0, 1, false, true, 1},
                                           LimitCase{"BothLimitsTakeRight", 0, 1, true, true, 1},
                                           LimitCase{"BothLimitsTakeLeft", 0, -1, true, true, -1}),
                         [](const auto& info) { return info.param.name; });

// Aiming through the input area's relay, with the pointer placed by hand.
class AimDropTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    board.Load(GetParam());
    board.Frames(1);  // the first item waits at the drop point
  }
  GameObject& Area() { return board.gm().InputButton->gameObject(); }
  void Begin(float x) {
    board.PointAt(x);
    board.Relay().onBeginDrag(Area(), {});
  }
  void DragTo(float x) {
    board.PointAt(x);
    board.Relay().onDrag(Area(), {});
  }
  void Release() { board.Relay().onUp(Area()); }
  float DropX() { return board.gm().DropPoint()->position().x; }
  BallItem& Waiting() { return *board.gm().WaitingItem()->GetComponent<BallItem>(); }

  BoardFixture board;
};

TEST_P(AimDropTest, TapDropsNothing) {
  GameObject* item = board.gm().WaitingItem();
  board.PointAt(0.5f);
  board.Relay().onUp(Area());
  board.Relay().onEndDrag(Area(), {});
  EXPECT_EQ(board.gm().WaitingItem(), item);
  EXPECT_FALSE(board.gm().AfterDropWaitRunning());
}

TEST_P(AimDropTest, LimitIsTestedBeforeTheMoveAndAFlickStopsAtTheWall) {
  const float e = 0.26f;  // the radius of a level 0 item
  ASSERT_NEAR(Waiting().extend_X, e, 1e-6f);
  const float wall = 2.8125f;  // the inner faces of the walls, at the view's side edges
  Begin(0);
  DragTo(2.f);
  EXPECT_NEAR(DropX(), 2.f, 1e-4f);
  DragTo(3.f);  // still inside before this move: one large move would carry it past the wall
  EXPECT_NEAR(DropX(), wall - e, 1e-4f);
  DragTo(3.5f);  // at the limit: a further move out is ignored
  EXPECT_NEAR(DropX(), wall - e, 1e-4f);
  DragTo(2.5f);  // a move back in is taken at once
  EXPECT_NEAR(DropX(), 2.5f, 1e-4f);
  DragTo(-2.f);
  DragTo(-3.f);
  EXPECT_NEAR(DropX(), -wall + e, 1e-4f);
  DragTo(-3.6f);
  EXPECT_NEAR(DropX(), -wall + e, 1e-4f);
  DragTo(-2.3f);
  EXPECT_NEAR(DropX(), -2.3f, 1e-4f);
  // The waiting item follows its parent, the drop point.
  EXPECT_NEAR(board.gm().WaitingItem()->transform().position().x, -2.3f, 1e-4f);
}

// One pointer step from the centre to far beyond a wall, as a quick swipe gives, then a release:
// the item falls inside the box and comes to rest on its floor.
TEST_P(AimDropTest, AFlickDropsTheItemInsideTheBox) {
  for (float side : {1.f, -1.f}) {
    GameObject* item = board.gm().WaitingItem();
    ASSERT_NE(item, nullptr);
    Begin(0);
    DragTo(side * 0.3f);
    DragTo(side * 6.f);
    float e = item->GetComponent<BallItem>()->extend_X;
    EXPECT_NEAR(DropX(), side * (2.8125f - e), 1e-4f);
    Release();
    board.Frames(150);
    Vec3 p = item->transform().position();
    EXPECT_LE(std::fabs(p.x), 2.8125f - e + 0.01f) << "side " << side;
    EXPECT_LT(p.y, -3.5f) << "side " << side;
    EXPECT_EQ(item->GetComponent<BallItem>()->state, BallItem::_State::StayBox);
  }
}

TEST_P(AimDropTest, ItemWiderThanTheViewFollowsFreely) {
  Waiting().extend_X = 6;  // both limits touched wherever it is
  Begin(0);
  for (float x : {1.f, 2.f, -2.f, 0.5f}) {
    DragTo(x);
    EXPECT_NEAR(DropX(), x, 1e-4f);
  }
}

TEST_P(AimDropTest, ReleaseDropsAndTheDropPointReturnsToTheCentre) {
  GameManager& gm = board.gm();
  GameObject* item = gm.WaitingItem();
  Begin(0);
  DragTo(-1.5f);
  Release();
  EXPECT_EQ(gm.WaitingItem(), nullptr);
  EXPECT_EQ(item->transform().parent(), nullptr);
  EXPECT_NEAR(item->transform().position().x, -1.5f, 1e-4f);
  EXPECT_NEAR(DropX(), 0, 1e-6f);
  EXPECT_TRUE(gm.AfterDropWaitRunning());
  // The end of drag that follows the release finds no drag and does nothing.
  board.Relay().onEndDrag(Area(), {});
  if (GetParam())
    EXPECT_FALSE(item->GetComponent<Rigidbody>()->isKinematic());
  else
    EXPECT_EQ(item->GetComponent<Rigidbody2D>()->bodyType(), Rigidbody2D::BodyType::Dynamic);
  EXPECT_EQ(item->GetComponent<BallItem>()->state, BallItem::_State::WaitDrop);
  // Free of the drop point, it falls.
  float y = item->transform().position().y;
  board.Frames(10);
  EXPECT_LT(item->transform().position().y, y - 0.05f);
}

TEST_P(AimDropTest, EndOfDragDropsLikeARelease) {
  Begin(0);
  DragTo(1);
  board.Relay().onEndDrag(Area(), {});
  EXPECT_EQ(board.gm().WaitingItem(), nullptr);
}

TEST_P(AimDropTest, DeathFreezesAnOpenDragUntilARevive) {
  GameManager& gm = board.gm();
  GameObject* item = gm.WaitingItem();
  Begin(0);
  DragTo(1);
  gm.GameState = GameState::DEAD;
  DragTo(-1);
  Release();
  EXPECT_EQ(gm.WaitingItem(), item);
  EXPECT_NEAR(DropX(), 1, 1e-4f);
  EXPECT_TRUE(gm.Dragging());
  gm.GameState = GameState::PLAY;
  DragTo(-0.5f);
  EXPECT_NEAR(DropX(), -0.5f, 1e-4f);
  Release();
  EXPECT_EQ(gm.WaitingItem(), nullptr);
}

TEST_P(AimDropTest, NoDragWhileTheAfterDropWaitRuns) {
  GameManager& gm = board.gm();
  Begin(0);
  DragTo(1);
  Release();
  Begin(0);
  EXPECT_FALSE(gm.Dragging());
}

INSTANTIATE_TEST_SUITE_P(Modes, AimDropTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

class TurnRingTest : public AimDropTest {};

TEST_P(TurnRingTest, OneSpawnPerCreatePhaseAfterHalfASecondOfGameTime) {
  GameManager& gm = board.gm();
  EXPECT_EQ(gm.CurrentTurn()->turnStateKind, GameTurn::_TurnState::_PuttingDown);
  EXPECT_EQ(gm.item_now_in_box.Count(), 1u);
  board.Frames(40);
  EXPECT_EQ(gm.item_now_in_box.Count(), 1u);  // nothing new while one waits

  Begin(0);
  DragTo(-1);
  Release();
  double t0 = board.engine.time();
  // Standing still while the time scale is 0; per-frame calls go on.
  board.engine.SetTimeScale(0);
  board.Frames(60);
  EXPECT_EQ(gm.WaitingItem(), nullptr);
  board.engine.SetTimeScale(1);
  while (board.engine.time() - t0 < 0.5 - 1e-6) {
    EXPECT_EQ(gm.WaitingItem(), nullptr);
    board.Frames(1);
  }
  // The wait ends in the task phase of its frame; the spawn comes on the next.
  board.Frames(1);
  ASSERT_NE(gm.WaitingItem(), nullptr);
  EXPECT_EQ(gm.item_now_in_box.Count(), 2u);
  EXPECT_FALSE(gm.AfterDropWaitRunning());
}

TEST_P(TurnRingTest, RingKeepsTurningWhenDeadButTheItemCannotBeDropped) {
  GameManager& gm = board.gm();
  Begin(0);
  DragTo(1);
  Release();
  gm.GameState = GameState::DEAD;
  board.Frames(40);
  GameObject* next = gm.WaitingItem();
  ASSERT_NE(next, nullptr);
  Begin(0);
  DragTo(1);
  Release();
  EXPECT_EQ(gm.WaitingItem(), next);
}

INSTANTIATE_TEST_SUITE_P(Modes, TurnRingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

}  // namespace
}  // namespace orb::testing
