#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

#include "BoardFixture.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;
using GameState = GameManager::_gameState;

class SweepTest : public ::testing::TestWithParam<bool> {
 protected:
  // Nine items resting in the box (held still, so none of them moves or merges), then the first
  // frame, which spawns the tenth at the drop point: the waiting one is last on the board list.
  void LoadNinePlusWaiting() {
    board.Load(GetParam());
    for (int i = 0; i < 9; ++i) {
      BallItem& b = board.AddItem(i % 5, {-2.2f + 0.55f * i, -4.f + 0.1f * i, 0}, State::StayBox, true);
      resting.emplace_back(&b);
    }
    board.Frames(1);
    ASSERT_EQ(board.gm().item_now_in_box.Count(), 10u);
    waiting = board.gm().item_now_in_box.Items().back();
    ASSERT_EQ(&waiting->gameObject(), board.gm().WaitingItem());
  }
  // Runs frames until `seconds` of game time have passed and returns, for every resting item,
  // when it was removed (seconds after `t0`), or -1.
  std::vector<double> RemovalTimes(double t0, double seconds) {
    std::vector<double> at(resting.size(), -1);
    auto note = [&] {
      for (size_t i = 0; i < resting.size(); ++i)
        if (at[i] < 0 && !resting[i]) at[i] = board.engine.time() - t0;
    };
    note();
    while (board.engine.time() - t0 < seconds) {
      board.Frames(1);
      note();
    }
    return at;
  }

  BoardFixture board;
  std::vector<Ref<BallItem>> resting;
  BallItem* waiting = nullptr;
};

TEST_P(SweepTest, RemovesOldestFirstEveryFiftiethSecondAndSparesTheWaitingItem) {
  LoadNinePlusWaiting();
  GameManager& gm = board.gm();
  int expectedScore = 0;
  for (auto& r : resting) expectedScore += r->score;
  double t0 = board.engine.time();
  gm.AllDestory();
  EXPECT_FALSE(resting[0]);  // the first goes before AllDestory returns
  EXPECT_TRUE(resting[8]->UnlockCombie);
  EXPECT_FALSE(waiting->UnlockCombie);

  std::vector<double> at = RemovalTimes(t0, 0.6);
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.05 * i, 1e-4) << "item " << i;
  EXPECT_EQ(gm.score, expectedScore);
  // Its entry came up at 0.45 s and was skipped: it still waits, unmarked, on the list.
  EXPECT_EQ(board.gm().WaitingItem(), &waiting->gameObject());
  EXPECT_TRUE(gm.item_now_in_box.Contains(waiting));
  EXPECT_EQ(gm.item_now_in_box.Count(), 1u);
}

TEST_P(SweepTest, GoneEntryIsSkippedButStillTakesItsStep) {
  LoadNinePlusWaiting();
  double t0 = board.engine.time();
  board.gm().AllDestory();
  board.engine.Destroy(resting[3]->gameObject());  // merged or removed after it was queued
  std::vector<double> at = RemovalTimes(t0, 0.5);
  EXPECT_NEAR(at[2], 0.10, 1e-4);
  EXPECT_NEAR(at[4], 0.20, 1e-4);
  EXPECT_NEAR(at[8], 0.40, 1e-4);
}

TEST_P(SweepTest, ItemDroppedBeforeItsEntryComesUpIsSweptToo) {
  LoadNinePlusWaiting();
  GameManager& gm = board.gm();
  Ref<BallItem> former(waiting);
  double t0 = board.engine.time();
  gm.AllDestory();
  // The player drops it at once; the next item is due only 0.5 s later.
  GameObject& area = gm.InputButton->gameObject();
  board.PointAt(0);
  board.Relay().onBeginDrag(area, {});
  board.Relay().onUp(area);
  ASSERT_EQ(gm.WaitingItem(), nullptr);
  RemovalTimes(t0, 0.47);
  EXPECT_FALSE(former);
  EXPECT_EQ(gm.WaitingItem(), nullptr);
}

TEST_P(SweepTest, RestartDestroysEveryItemAtOnceWithoutScoreAndReloads) {
  LoadNinePlusWaiting();
  GameManager& gm = board.gm();
  gm.score = 40;
  Ref<GameManager> old(&gm);
  Ref<BallItem> waitingRef(waiting);
  gm.Restart();
  EXPECT_EQ(gm.item_now_in_box.Count(), 0u);
  for (auto& r : resting) EXPECT_FALSE(r);
  EXPECT_FALSE(waitingRef);
  EXPECT_EQ(gm.score, 40);
  EXPECT_TRUE(gm.BurstPool().empty());
  board.Frames(1);  // the reload takes effect at the end of this frame
  EXPECT_FALSE(old);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->score, 0);
  EXPECT_EQ(GameManager::instance->item_now_in_box.Count(), 0u);
  EXPECT_EQ(board.LiveItems().size(), 0u);
  board.Frames(1);
  EXPECT_EQ(GameManager::instance->item_now_in_box.Count(), 1u);  // the new first item
}

INSTANTIATE_TEST_SUITE_P(Modes, SweepTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

// The revive sets PLAY right after starting its sweep, while the items that ended the game still
// rest above the line. Its sweep holds the death test until it has run out; a bomb's does not.
struct HoldCase {
  const char* name;
  bool mode3D;
  bool fromRevive;
  bool highItemSweepable;
  bool deadDuringSweep;
  bool deadAfterSweep;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class ReviveHoldTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ReviveHoldTest, DeathTestWaitsForTheRevivesSweepOnly) {
  const HoldCase& c = GetParam();
  BoardFixture board;
  board.Load(c.mode3D);
  board.Frames(1);
  GameManager& gm = board.gm();
  for (int i = 0; i < 4; ++i) board.AddItem(i, {-2 + 0.9f * i, -4, 0}, State::StayBox, true);
  BallItem& high = board.AddItem(4, {0, gm.BoxLine + 0.5f, 0}, State::StayBox, true);
  high.canBeDestoryByCode = c.highItemSweepable;
  board.Frames(1);
  ASSERT_EQ(gm.GameState, GameState::DEAD);

  gm.AllDestory(c.fromRevive);
  gm.GameState = GameState::PLAY;
  bool deadDuring = false;
  for (int frame = 0; frame < 120 && (gm.ReviveSweepsRunning() > 0 || frame < 2); ++frame) {
    board.Frames(1);
    deadDuring |= gm.GameState == GameState::DEAD;
  }
  EXPECT_EQ(deadDuring, c.deadDuringSweep);
  EXPECT_EQ(gm.ReviveSweepsRunning(), 0);
  if (!c.deadDuringSweep) {
    board.Frames(2);
    EXPECT_EQ(gm.GameState == GameState::DEAD, c.deadAfterSweep);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReviveHoldTest,
    ::testing::Values(HoldCase{"Revive2D", false, true, true, false, false},
                      HoldCase{"Revive3D", true, true, true, false, false},
                      HoldCase{"Bomb2D", false, false, true, true, true},
                      HoldCase{"Bomb3D", true, false, true, true, true},
                      HoldCase{"ReviveLeavingAnUnsweepableItem2D", false, true, false, false, true},
                      HoldCase{"ReviveLeavingAnUnsweepableItem3D", true, true, false, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(BoardListTest, DestroyedItemLeavesTheListAtOnce) {
  BoardFixture board;
  board.Load(false);
  GameManager& gm = board.gm();
  BallItem& a = board.AddItem(0, {-1, -3, 0}, State::StayBox, true);
  BallItem& b = board.AddItem(6, {0, -3, 0}, State::StayBox, true);
  BallItem& c = board.AddItem(1, {1, -3, 0}, State::StayBox, true);
  board.engine.Destroy(b.gameObject());
  EXPECT_EQ(gm.item_now_in_box.Count(), 2u);
  EXPECT_EQ(gm.item_now_in_box.Items(), (std::vector<BallItem*>{&a, &c}));
  EXPECT_FALSE(gm.item_now_in_box.Remove(&b));
  // The spawn rule no longer sees its level.
  gm.RandomItem_IndexMAX = 5;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(gm.CheckRandomSpwanNewItem(), 0);
  // Adding twice keeps one entry.
  gm.item_now_in_box.Add(a);
  EXPECT_EQ(gm.item_now_in_box.Count(), 2u);
}

}  // namespace
}  // namespace orb::testing
