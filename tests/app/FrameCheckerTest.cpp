/*
 * Runs a loaded board and checks that the checker stays quiet while the board is sound and reports
 * each kind of damage done to it. The parameterized cases share one path: run 60 frames, take a
 * clean check, damage the board through the case's function, and look for the expected words in
 * the next check. One checker serves both checks, because a breach such as a falling score shows
 * only against what was seen before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "app/FrameChecker.h"
#include "play/BoardFixture.h"

namespace orb {
namespace {

using testing::BoardFixture;

bool Mentions(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(FrameCheckerTest, ASoundBoardPassesEveryFrame) {
  BoardFixture board;
  board.Load(false);
  FrameChecker checker;
  for (int i = 0; i < 120; ++i) {
    board.Frames(1);
    EXPECT_TRUE(checker.Check(board.engine).empty()) << "frame " << i;
  }
  board.AddItem(0, {0, -4.5f, 0}, BallItem::_State::StayBox);
  EXPECT_FALSE(checker.Check(board.engine).empty()) << "an item put on the board by hand is not accounted for";
}

struct Breach {
  const char* name;
  // Changes the board in place. No frame runs between this and the check, so physics cannot move
  // an item back before it is seen.
  std::function<void(BoardFixture&)> make;
  const char* expected;
};
// gtest finds this overload by argument-dependent lookup and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Breach& b, std::ostream* os) { *os << b.name; }

class FrameCheckerBreachTest : public ::testing::TestWithParam<Breach> {};

TEST_P(FrameCheckerBreachTest, IsReported) {
  BoardFixture board;
  board.Load(false);
  FrameChecker checker;
  board.Frames(60);
  // The clean check below sees 10, so the 5 set by ScoreFalls is a drop.
  board.gm().score = 10;
  ASSERT_TRUE(checker.Check(board.engine).empty());
  GetParam().make(board);
  auto lines = checker.Check(board.engine);
  EXPECT_TRUE(Mentions(lines, GetParam().expected)) << (lines.empty() ? "no breach" : lines.front());
  EXPECT_GT(checker.breaches(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameCheckerBreachTest,
    ::testing::Values(
        // A merge whose two items stay on the board is what an item merged twice leaves behind.
        Breach{"MergeWithoutItsPair", [](BoardFixture& b) { b.gm().CombineNewItem_2D(0, {0, 0}); }, "merged twice"},
        Breach{"LiveItemOffTheList",
               [](BoardFixture& b) { b.gm().item_now_in_box.Remove(b.gm().item_now_in_box.Items().front()); },
               "not on the board list"},
        Breach{"ScoreFalls", [](BoardFixture& b) { b.gm().score = 5; }, "score fell"},
        Breach{"BelowTheFloor",
               [](BoardFixture& b) { b.gm().item_now_in_box.Items().front()->transform().SetPosition({0, -20, 0}); },
               "below the floor"},
        Breach{"OutsideTheRightWall",
               [](BoardFixture& b) { b.gm().item_now_in_box.Items().front()->transform().SetPosition({2.9f, -4, 0}); },
               "outside the walls"},
        Breach{"OutsideTheLeftWall",
               [](BoardFixture& b) { b.gm().item_now_in_box.Items().front()->transform().SetPosition({-2.9f, -4, 0}); },
               "outside the walls"},
        Breach{"NotFinite",
               [](BoardFixture& b) {
                 // Every ordered comparison with NaN is false, so a test such as "y is less than
                 // the floor" would let it through.
                 float nan = std::numeric_limits<float>::quiet_NaN();
                 b.gm().item_now_in_box.Items().front()->transform().SetPosition({nan, 0, 0});
               },
               "not finite"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
