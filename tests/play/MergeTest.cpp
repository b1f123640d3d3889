#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/render/Camera.h"
#include "play/ScreenLinks.h"

namespace orb::testing {
namespace {

using State = BallItem::_State;

// Stands in for the popup manager of the play screen: records what it is asked to show.
class PopupRecorder : public Behaviour, public PopupLink {
 public:
  struct Shown {
    Vec2 pos;
    std::string text;
  };
  void Awake() override { ScreenLinks::popups.Register(this); }
  void MakeText(int index, Vec2 pos, float lifeTime, const std::string& text) override {
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(lifeTime, 0.2f);
    shown.push_back({pos, text});
  }
  Camera* PopupCamera() const override { return Camera::main(gameObject().engine()); }
  std::vector<Shown> shown;
};

// Where a popup for a world point lands: screen point minus the whole half screen.
Vec2 PopupOffset(Engine& engine, Vec3 world) {
  Camera* cam = Camera::main(engine);
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x - static_cast<float>(cam->pixelWidth() / 2), s.y - static_cast<float>(cam->pixelHeight() / 2)};
}

class MergeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    board.Load(GetParam());
    popups = &board.engine.CreateObject("Popups").AddComponent<PopupRecorder>();
  }
  void Combine(int level, Vec2 pos) {
    if (GetParam())
      board.gm().CombineNewItem_3D(level, pos);
    else
      board.gm().CombineNewItem_2D(level, pos);
  }
  Vec2 Velocity(BallItem& b) {
    if (auto* rb = b.gameObject().GetComponent<Rigidbody>()) return {rb->velocity().x, rb->velocity().y};
    return b.gameObject().GetComponent<Rigidbody2D>()->velocity();
  }
  BoardFixture board;
  PopupRecorder* popups = nullptr;
};

TEST_P(MergeTest, NewItemOfNextLevelIsPushedAndScored) {
  GameManager& gm = board.gm();
  board.Frames(1);
  size_t before = gm.item_now_in_box.Count();
  Combine(3, {0.5f, -2});
  auto items = gm.item_now_in_box.Items();
  ASSERT_EQ(items.size(), before + 1);
  BallItem& made = *items.back();
  EXPECT_EQ(made.item_Index, 4);
  EXPECT_EQ(gm.score, 15);
  EXPECT_EQ(made.state, State::WaitDrop);  // as its template
  EXPECT_EQ(made.transform().parent(), nullptr);
  board.Frames(2);
  // One step of the push (k, 100) or (k, 10) on a mass of 1 kg, against gravity.
  float up = GetParam() ? 10.f : 100.f;
  EXPECT_GT(Velocity(made).y, up * Engine::kFixedDeltaTime - 2 * 9.81f * Engine::kFixedDeltaTime - 0.05f);
  if (GetParam()) {
    EXPECT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].text, "+15");
    Vec2 at = PopupOffset(board.engine, {0.5f, -2, 0});
    EXPECT_FLOAT_EQ(popups->shown[0].pos.x, at.x);
    EXPECT_FLOAT_EQ(popups->shown[0].pos.y, at.y);
  } else {
    EXPECT_TRUE(popups->shown.empty());  // the 2D merge is the plain one
    EXPECT_TRUE(gm.BurstPool().empty());
  }
}

TEST_P(MergeTest, SidePushIsAWholeNumberFromMinusTenToNine) {
  GameManager& gm = board.gm();
  board.Frames(1);
  std::set<int> pushes;
  for (int i = 0; i < 240; ++i) {
    Combine(0, {0, 0});
    BallItem& made = *gm.item_now_in_box.Items().back();
    board.Frames(2);
    // Nothing else pushes sideways: the horizontal speed is the one step of force k.
    float k = Velocity(made).x / Engine::kFixedDeltaTime;
    EXPECT_NEAR(k, std::round(k), 1e-3f);
    pushes.insert(static_cast<int>(std::lround(k)));
    board.engine.Destroy(made.gameObject());
  }
  EXPECT_EQ(*pushes.begin(), -10);
  EXPECT_EQ(*pushes.rbegin(), 9);
  EXPECT_EQ(pushes.size(), 20u);
}

TEST_P(MergeTest, TopLevelNeverMergesAndTheLevelBelowMakesIt) {
  GameManager& gm = board.gm();
  size_t before = gm.item_now_in_box.Count();
  Combine(10, {0, 0});
  EXPECT_EQ(gm.item_now_in_box.Count(), before);
  EXPECT_EQ(gm.score, 0);
  EXPECT_TRUE(popups->shown.empty());
  Combine(9, {0, 0});
  EXPECT_EQ(gm.item_now_in_box.Items().back()->item_Index, 10);
  EXPECT_EQ(gm.score, 66);
  EXPECT_EQ(gm.HighestLevel(), 10);
}

// A merge made after the death (the box runs on behind the revive offer) still makes its item
// but adds nothing and shows no "+" popup; the same merge in play scores.
TEST_P(MergeTest, MergeAfterTheDeathMakesTheItemButNoPoints) {
  GameManager& gm = board.gm();
  board.Frames(1);
  gm.score = 100;
  gm.GameState = GameManager::_gameState::DEAD;
  size_t before = gm.item_now_in_box.Count();
  Combine(3, {0, -2});
  EXPECT_EQ(gm.item_now_in_box.Count(), before + 1);
  EXPECT_EQ(gm.item_now_in_box.Items().back()->item_Index, 4);
  EXPECT_EQ(gm.score, 100);
  EXPECT_TRUE(popups->shown.empty());
  gm.GameState = GameManager::_gameState::PLAY;
  Combine(3, {0, -2});
  EXPECT_EQ(gm.score, 115);
  EXPECT_EQ(popups->shown.size(), GetParam() ? 1u : 0u);
}

TEST_P(MergeTest, SweepRemovalScoresBurstsAndShowsItsPopup) {
  GameManager& gm = board.gm();
  BallItem& item = board.AddItem(4, {1, -1, 0}, State::StayBox, true);
  BallItem& kept = board.AddItem(4, {-1, -1, 0}, State::StayBox, true);
  kept.canBeDestoryByCode = false;
  Ref<BallItem> ref(&item);
  kept.destoryItem();
  EXPECT_TRUE(gm.item_now_in_box.Contains(&kept));
  EXPECT_EQ(gm.score, 0);
  EXPECT_TRUE(popups->shown.empty());

  item.destoryItem();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(gm.item_now_in_box.Contains(ref.get()));
  EXPECT_EQ(gm.item_now_in_box.Count(), 1u);
  EXPECT_EQ(gm.score, 15);
  ASSERT_EQ(popups->shown.size(), 1u);
  EXPECT_EQ(popups->shown[0].text, "+15");
  Vec2 at = PopupOffset(board.engine, {1, -1, 0});
  EXPECT_FLOAT_EQ(popups->shown[0].pos.x, at.x);
  ASSERT_EQ(gm.BurstPool().size(), 1u);
  EXPECT_NEAR(gm.BurstPool()[0]->transform().position().z, -2, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, MergeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "3D" : "2D"; });

TEST(BurstPoolTest, FiveNewThenFirstFreeReusedAndNoneFromTwentyFive) {
  BoardFixture board;
  board.Load(true);
  GameManager& gm = board.gm();
  board.Frames(1);
  // Each merged item is taken away at once so that none of them meets another.
  auto merge = [&](int level, Vec2 pos) {
    gm.CombineNewItem_3D(level, pos);
    board.engine.Destroy(gm.item_now_in_box.Items().back()->gameObject());
  };
  auto active = [&] {
    int n = 0;
    for (auto& p : gm.BurstPool()) n += p && p->activeSelf();
    return n;
  };
  for (int i = 0; i < 5; ++i) merge(0, {0, 0});
  EXPECT_EQ(gm.BurstPool().size(), 5u);
  merge(0, {0, 0});  // all five busy: a sixth entry
  EXPECT_EQ(gm.BurstPool().size(), 6u);
  EXPECT_EQ(active(), 6);

  board.Frames(70);  // past the one-second put-away
  EXPECT_EQ(active(), 0);
  GameObject* first = gm.BurstPool()[0].get();
  merge(1, {1, 1});
  EXPECT_EQ(gm.BurstPool().size(), 6u);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_NEAR(first->transform().position().x, 1, 1e-5f);
  EXPECT_NEAR(first->transform().position().z, -2, 1e-5f);
  EXPECT_EQ(active(), 1);

  while (gm.BurstPool().size() < 25) merge(0, {0, 0});
  int score = gm.score;
  merge(0, {0, 0});
  EXPECT_EQ(gm.BurstPool().size(), 25u);
  EXPECT_EQ(active(), 25);
  EXPECT_EQ(gm.score, score + 3);  // the merge itself still happens
  // The sweep's removal has no such limit.
  board.AddItem(2, {0, -2, 0}, BallItem::_State::StayBox, true).destoryItem();
  EXPECT_EQ(gm.BurstPool().size(), 26u);
}

}  // namespace
}  // namespace orb::testing
