/*
 * Tests the rule that picks a new item's level against a table of small 2D boards. Each case fills
 * a board, destroys some of its items and draws 3000 levels with no frame run in between, then
 * compares the counts with the levels it allows. The draws vary, so an equal share is checked with
 * a margin.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <set>
#include <vector>

#include "BoardFixture.h"

namespace orb::testing {
namespace {

struct SpawnCase {
  const char* name;
  std::vector<int> levels;     // items on the board
  std::vector<int> destroyed;  // items on the board whose objects were destroyed since
  int cap;                     // RandomItem_IndexMAX
  std::set<int> expected;      // every level that may come out, each equally likely
};

void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }

class SpawnRuleTest : public ::testing::TestWithParam<SpawnCase> {
 protected:
  BoardFixture board;
};

TEST_P(SpawnRuleTest, LevelIsUniformBelowTheSmallerOfHighestLevelAndCap) {
  const SpawnCase& c = GetParam();
  board.Load(false);
  GameManager& gm = board.gm();
  gm.RandomItem_IndexMAX = c.cap;
  float x = -2;
  for (int level : c.levels) board.AddItem(level, {x += 0.4f, -3, 0}, BallItem::_State::StayBox, true);
  // Were level 6 still counted in the last case, cap 5 would let 0 to 4 out; with it gone the
  // highest is 1, so only 0 may come.
  for (int level : c.destroyed)
    board.engine.Destroy(board.AddItem(level, {x += 0.4f, -3, 0}, BallItem::_State::StayBox, true).gameObject());

  constexpr int kDraws = 3000;
  std::map<int, int> counts;
  for (int i = 0; i < kDraws; ++i) ++counts[gm.CheckRandomSpwanNewItem()];
  for (auto& [level, n] : counts) EXPECT_TRUE(c.expected.count(level)) << "level " << level << " came out " << n << " times";
  // More than 80 % of an equal share: with three levels, over 800 of 3000. A level never drawn
  // reads as 0 from the map and fails.
  for (int level : c.expected)
    EXPECT_GT(counts[level], kDraws / static_cast<int>(c.expected.size()) * 8 / 10) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnRuleTest,
    ::testing::Values(SpawnCase{"EmptyBoard", {}, {}, 5, {0}},
                      SpawnCase{"HighestZero", {0, 0}, {}, 5, {0}},
                      SpawnCase{"HighestOne", {1, 0}, {}, 5, {0}},
                      SpawnCase{"HighestFiveCapThree", {5, 1}, {}, 3, {0, 1, 2}},
                      SpawnCase{"HighestTwoCapSix", {2}, {}, 6, {0, 1}},
                      SpawnCase{"CapZero", {7, 3}, {}, 0, {0}},
                      SpawnCase{"CapEqualsHighest", {4}, {}, 4, {0, 1, 2, 3}},
                      SpawnCase{"DestroyedItemIsNotOnTheBoard", {1}, {6}, 5, {0}}),
    [](const ::testing::TestParamInfo<SpawnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orb::testing
