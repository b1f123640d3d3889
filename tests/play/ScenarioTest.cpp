#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BoardFixture.h"
#include "app/Autoplay.h"

namespace orb::testing {
namespace {

// A seeded game played by the bot through the real input path (pointer events routed by the
// overlay to the input area), restarts included: every frame the board list holds exactly the
// live items, each once.
class ScenarioTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScenarioTest, BoardListHoldsExactlyTheLiveItemsEveryFrame) {
  BoardFixture board;
  board.Load(GetParam(), /*skin=*/GetParam() ? 1 : 0, /*seed=*/11);
  Autoplay bot(5);
  auto check = [&](int frame) {
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr) << "frame " << frame;
    std::vector<BallItem*> listed = gm->item_now_in_box.Items();
    std::vector<BallItem*> live = board.LiveItems();
    std::sort(listed.begin(), listed.end());
    std::sort(live.begin(), live.end());
    ASSERT_EQ(listed, live) << "frame " << frame;
  };
  int forcedRestarts = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    bot.Tick(board.engine);
    board.Frames(1);
    check(frame);
    if (frame == 1700) {  // a restart in mid-game as well, whatever the bot is doing
      GameManager::instance->Restart();
      ++forcedRestarts;
      check(frame);
    }
  }
  int merges = bot.current().merges;
  for (auto& g : bot.games()) merges += g.merges;
  EXPECT_GE(static_cast<int>(bot.games().size()), forcedRestarts);
  EXPECT_GT(merges, 20);
  for (auto& g : bot.games()) EXPECT_GT(g.frames, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScenarioTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

}  // namespace
}  // namespace orb::testing
