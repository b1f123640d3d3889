#include <gtest/gtest.h>

#include "content/Skins.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/SphereModel.h"
#include "play/BoardFixture.h"

namespace orb::testing {
namespace {

// The board as authored, written out as numbers: a wrong formula or a changed constant in the
// content shows here even where every other test computes its expectation with the same code.
struct LevelRow {
  int score;
  float radius;  // world units at scale 1
};

const LevelRow kLevels[] = {
    {1, 0.26f},       {3, 0.312f},      {6, 0.3744f},     {10, 0.44928f},  {15, 0.539136f}, {21, 0.646963f},
    {28, 0.776356f},  {36, 0.931627f},  {45, 1.117952f},  {55, 1.341543f}, {66, 1.609851f},
};
constexpr int kSpawnCap = 5;            // RandomItem_IndexMAX
constexpr float kDeathLineAt540x960 = 3;  // world height of BoxLine

TEST(AuthoredBoardTest, ScoreAndRadiusOfEveryLevelInEveryTemplate) {
  BoardFixture board;
  board.Load(/*mode3D=*/true);
  GameManager& gm = board.gm();
  ASSERT_EQ(gm.item_body_2D.size(), std::size(kLevels));
  ASSERT_EQ(gm.items_3D.size(), static_cast<size_t>(Skins::kSkinCount));
  ASSERT_EQ(gm.items_2D.size(), static_cast<size_t>(Skins::kSkinCount));
  for (int level = 0; level < static_cast<int>(std::size(kLevels)); ++level) {
    const LevelRow& row = kLevels[level];
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(ItemScore(level), row.score);
    EXPECT_NEAR(ItemRadius(level), row.radius, 1e-5f);

    GameObject& flat = board.engine.Instantiate(*gm.item_body_2D[static_cast<size_t>(level)], {0, -20, 0}, {});
    EXPECT_EQ(flat.GetComponent<BallItem>()->score, row.score);
    EXPECT_NEAR(flat.GetComponent<CircleCollider2D>()->radius(), row.radius, 1e-5f);
    for (size_t skin = 0; skin < gm.items_3D.size(); ++skin) {
      SCOPED_TRACE("3D skin " + std::to_string(skin));
      ASSERT_EQ(gm.items_3D[skin].Item.size(), std::size(kLevels));
      ASSERT_EQ(gm.items_2D[skin].Item.size(), std::size(kLevels));
      GameObject& round = board.engine.Instantiate(*gm.items_3D[skin].Item[static_cast<size_t>(level)], {0, -20, 0}, {});
      EXPECT_EQ(round.GetComponent<BallItem>()->score, row.score);
      EXPECT_NEAR(round.GetComponent<SphereCollider>()->radius(), row.radius, 1e-5f);
      auto models = round.GetComponentsInChildren<SphereModel>(true);
      ASSERT_EQ(models.size(), 1u);
      EXPECT_NEAR(models[0]->radius, row.radius, 1e-5f) << "the model shows the body's size";
    }
  }
}

// Whichever skin is in use, every skin set gets one template per level, in both modes, and
// the one in use is the one the board spawns from.
TEST(AuthoredBoardTest, EverySkinInUseLeavesEverySetWhole) {
  for (int inUse = 0; inUse < Skins::kSkinCount; ++inUse) {
    SCOPED_TRACE("skin in use " + std::to_string(inUse));
    BoardFixture board;
    board.Load(/*mode3D=*/true, inUse);
    GameManager& gm = board.gm();
    EXPECT_EQ(gm.NowItemsList_index, inUse);
    ASSERT_EQ(gm.items_3D.size(), static_cast<size_t>(Skins::kSkinCount));
    ASSERT_EQ(gm.items_2D.size(), static_cast<size_t>(Skins::kSkinCount));
    for (int set = 0; set < Skins::kSkinCount; ++set) {
      EXPECT_EQ(gm.items_3D[static_cast<size_t>(set)].Item.size(), std::size(kLevels)) << "3D set " << set;
      EXPECT_EQ(gm.items_2D[static_cast<size_t>(set)].Item.size(), std::size(kLevels)) << "2D set " << set;
    }
    EXPECT_EQ(gm.item_body_2D.size(), std::size(kLevels)) << "one 2D body per level, not per set";
  }
}

TEST(AuthoredBoardTest, SpawnCapAndDeathLineAt540x960InBothModes) {
  for (bool mode3D : {false, true}) {
    SCOPED_TRACE(mode3D ? "3D" : "2D");
    BoardFixture board;
    board.engine.SetScreenSize(540, 960);
    board.Load(mode3D);
    EXPECT_EQ(board.gm().RandomItem_IndexMAX, kSpawnCap);
    board.Frames(1);
    EXPECT_NEAR(board.gm().BoxLine, kDeathLineAt540x960, 1e-5f);
  }
}

}  // namespace
}  // namespace orb::testing
