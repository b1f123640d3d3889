/*
 * Tests GameTurn alone, without a board: setting finish to true acts as a trigger that clears the
 * flag and then runs the stored action.
 */
#include <gtest/gtest.h>

#include "play/GameTurn.h"

namespace orb {
namespace {

TEST(GameTurnTest, FreshTurnIsACreatePhaseWhoseFinishIsHarmless) {
  GameTurn turn;
  EXPECT_EQ(turn.turnStateKind, GameTurn::_TurnState::_CreateNewItem);
  EXPECT_EQ(turn.nextTurn, nullptr);
  turn.SetFinish(true);  // the shared do-nothing action
  EXPECT_FALSE(turn.finish());
}

TEST(GameTurnTest, SettingFinishTrueRunsTheActionOnceAndFalseRunsNothing) {
  GameTurn turn;
  int runs = 0;
  // Starts true, so only the action's own reading can turn it false.
  bool flagSeenByAction = true;
  turn.SetFinishAction([&] {
    ++runs;
    flagSeenByAction = turn.finish();
  });
  turn.SetFinish(false);
  EXPECT_EQ(runs, 0);
  turn.SetFinish(true);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(flagSeenByAction);  // cleared before the action runs
  EXPECT_FALSE(turn.finish());
  // The action stays stored after a run, so a second trigger runs it again.
  turn.SetFinish(true);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace orb
