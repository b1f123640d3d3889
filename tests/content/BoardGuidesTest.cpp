#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/BoardGuides.h"
#include "platform/render/SpriteRenderer.h"
#include "play/BoardFixture.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;

// Straight down from x = 0, an orb of radius 0.5, floor top at -5, death line at 3.
TEST(FirstTouchHeightTest, TheHighestOrbUnderTheDropOrTheFloor) {
  const struct Case {
    const char* what;
    std::vector<BoardOrb> orbs;
    float touch;
  } cases[] = {
      {"empty box: the floor", {}, -4.5f},
      {"an orb right under it: its top", {{{0, -2}, 0.5f}}, -1},
      {"an orb off to the side, overlapping the fall", {{{0.6f, -2}, 0.5f}}, -2 + 0.8f},
      {"an orb beside the fall is missed", {{{1.0f, -2}, 0.5f}, {{-1.01f, 0}, 0.5f}}, -4.5f},
      {"the higher of two", {{{0, -3}, 0.5f}, {{0.2f, -1}, 0.4f}}, -1 + std::sqrt(0.81f - 0.04f)},
      {"one poking over the death line is met at the line", {{{0, 2.8f}, 0.5f}}, 3},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FirstTouchHeight({0, 4.2f}, 0.5f, c.orbs, -5, 3), c.touch, 1e-5f) << c.what;
  // Never above the orb itself.
  EXPECT_FLOAT_EQ(FirstTouchHeight({0, 1}, 0.5f, {{{0, 1}, 0.5f}}, -5, 3), 1);
}

class BoardGuidesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    board.Load(GetParam());
    board.Frames(2);
    guide = FindComponent<DropGuide>();
    warning = FindComponent<DeathLineWarning>();
  }
  template <typename T>
  T* FindComponent() {
    for (auto& o : board.engine.objects())
      if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  bool Shown(SpriteRenderer* s) { return s && s->gameObject().activeInHierarchy(); }
  BoardFixture board;
  DropGuide* guide = nullptr;
  DeathLineWarning* warning = nullptr;
};

// While an orb waits in play the guide runs from it to where it would land: the floor, then the
// top of an orb put to rest under it. Not while the game is dead, nor once the orb is let go.
TEST_P(BoardGuidesTest, TheDropGuideShowsOnlyWhileTheOrbWaitsInPlay) {
  GameManager& gm = board.gm();
  ASSERT_NE(guide, nullptr);
  GameObject* waiting = gm.WaitingItem();
  ASSERT_NE(waiting, nullptr);
  const Vec3 at = waiting->transform().position();
  const float r = ItemRadius(waiting->GetComponent<BallItem>()->item_Index);
  EXPECT_TRUE(Shown(guide->line));
  EXPECT_TRUE(Shown(guide->ring));
  EXPECT_NEAR(guide->ring->transform().position().y, -5 + r, 1e-4f);
  EXPECT_NEAR(guide->ring->transform().position().x, at.x, 1e-4f);
  EXPECT_NEAR(guide->line->size.y, (at.y - r) - (-5 + r - r), 1e-3f);

  board.AddItem(3, {at.x, -2, 0}, State::StayBox, true);
  board.Frames(1);
  EXPECT_NEAR(guide->ring->transform().position().y, -2 + ItemRadius(3) + r, 1e-3f);

  gm.GameState = GameManager::_gameState::DEAD;
  board.Frames(1);
  EXPECT_FALSE(Shown(guide->line));
  EXPECT_FALSE(Shown(guide->ring));
  gm.GameState = GameManager::_gameState::PLAY;
  board.Frames(1);
  EXPECT_TRUE(Shown(guide->ring));
  board.engine.SetTimeScale(0);  // paused
  board.Frames(1);
  EXPECT_FALSE(Shown(guide->ring));
  board.engine.SetTimeScale(1);
  board.Frames(1);
  EXPECT_TRUE(Shown(guide->ring));
  waiting->GetComponent<BallItem>()->state = State::Droping;
  board.Frames(1);
  EXPECT_FALSE(Shown(guide->ring));
}

// The death line turns to the warning while a resting orb sits less than its radius under it,
// and back to its own colour when none does; falling orbs do not count.
TEST_P(BoardGuidesTest, TheDeathLineWarnsOfARestingOrbJustUnderIt) {
  GameManager& gm = board.gm();
  ASSERT_NE(warning, nullptr);
  auto* line = warning->gameObject().GetComponent<SpriteRenderer>();
  const Color base = line->color;
  const float r = ItemRadius(2);
  BallItem& low = board.AddItem(2, {-1, gm.BoxLine - 2 * r, 0}, State::StayBox, true);
  board.Frames(1);
  EXPECT_FALSE(warning->warningShown());
  EXPECT_EQ(line->color.r, base.r);
  // The warning measures the orb's own shape, not the size its level number would give.
  low.item_Index = 100;
  board.Frames(1);
  EXPECT_FALSE(warning->warningShown()) << "an orb numbered past the catalogue, well under the line";
  low.item_Index = 2;

  BallItem& near = board.AddItem(2, {1, gm.BoxLine - 0.5f * r, 0}, State::Droping, true);
  board.Frames(1);
  EXPECT_FALSE(warning->warningShown()) << "a falling orb";
  near.state = State::StayBox;
  board.Frames(1);
  EXPECT_TRUE(warning->warningShown());
  EXPECT_GT(line->color.r, line->color.b + 0.3f) << "red";
  // It pulses while the game runs and holds still while it is paused (the pause menu, the end
  // screen), so a paused screen keeps one picture.
  std::vector<float> alphas;
  for (int i = 0; i < 8; ++i) {
    board.Frames(2);
    alphas.push_back(line->color.a);
  }
  EXPECT_GT(*std::max_element(alphas.begin(), alphas.end()) - *std::min_element(alphas.begin(), alphas.end()), 0.2f);
  board.engine.SetTimeScale(0);
  const float paused = line->color.a;
  for (int i = 0; i < 8; ++i) {
    board.Frames(2);
    EXPECT_EQ(line->color.a, paused) << "frame " << 2 * i + 2 << " of the pause";
  }
  EXPECT_TRUE(warning->warningShown());
  board.engine.SetTimeScale(1);
  board.engine.Destroy(near.gameObject());
  gm.item_now_in_box.Remove(&near);
  board.Frames(1);
  EXPECT_FALSE(warning->warningShown());
  EXPECT_EQ(line->color.a, base.a);
  (void)low;
}

INSTANTIATE_TEST_SUITE_P(Modes, BoardGuidesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

}  // namespace
}  // namespace orb::testing
