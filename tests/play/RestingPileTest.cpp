#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;

// A box whose items have come to rest, so their bodies sleep, in both modes: play must go on as
// with awake bodies.
class RestingPileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    board.Load(GetParam());
    board.Frames(1);
  }
  bool Asleep(BallItem& b) {
    if (auto* rb = b.gameObject().GetComponent<Rigidbody>()) return rb->IsSleeping();
    return !b.gameObject().GetComponent<Rigidbody2D>()->IsAwake();
  }
  // Lets the items land, then runs until every one of them sleeps (at most 20 s of game time).
  void SettleAsleep(const std::vector<Ref<BallItem>>& items) {
    board.Frames(60);
    for (int frame = 0; frame < 1200; ++frame) {
      bool all = true;
      for (const Ref<BallItem>& b : items) all = all && b && Asleep(*b);
      if (all) return;
      board.Frames(1);
    }
    FAIL() << "the items never fell asleep";
  }
  BoardFixture board;
};

// An orb dropped onto a sleeping orb of its own level merges with it.
TEST_P(RestingPileTest, ADroppedOrbMergesWithASleepingEqualOne) {
  GameManager& gm = board.gm();
  std::vector<Ref<BallItem>> row;
  const float xs[] = {-1.8f, -0.6f, 0.6f, 1.8f};
  for (int level = 0; level < 4; ++level) row.emplace_back(&board.AddItem(level, {xs[level], -3, 0}, State::StayBox));
  SettleAsleep(row);
  int merges = gm.MergeCount();
  Ref<BallItem> dropped(&board.AddItem(1, {xs[1], 0, 0}, State::Droping));
  board.Frames(120);
  EXPECT_EQ(gm.MergeCount(), merges + 1);
  EXPECT_FALSE(row[1]);
  EXPECT_FALSE(dropped);
  int level2 = 0;
  for (BallItem* b : gm.item_now_in_box.Items()) level2 += b->item_Index == 2 ? 1 : 0;
  EXPECT_EQ(level2, 2);  // the one that rested there and the merged one
}

// The sweep removes the orb a sleeping orb rests on: the one above falls into its place.
TEST_P(RestingPileTest, ASleepingOrbFallsWhenTheSweepRemovesWhatHoldsItUp) {
  Ref<BallItem> below(&board.AddItem(3, {0, -3.5f, 0}, State::StayBox));
  Ref<BallItem> above(&board.AddItem(1, {0, -2.5f, 0}, State::StayBox));
  SettleAsleep({below, above});
  float restY = above->transform().position().y;
  float belowY = below->transform().position().y;
  ASSERT_GT(restY, belowY + 0.5f) << "stacked";
  below->destoryItem();
  board.Frames(90);
  ASSERT_TRUE(above);
  EXPECT_LT(above->transform().position().y, restY - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RestingPileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

}  // namespace
}  // namespace orb::testing
