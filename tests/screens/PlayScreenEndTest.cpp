#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlayScreenFixture.h"
#include "platform/os/Haptics.h"
#include "services/Save.h"
#include "services/ServiceConfig.h"

namespace orb::screens_test {
namespace {

using GameState = GameManager::_gameState;
using PlayScreenEnd = PlayScreenFixture;

float PercentOf(const std::string& text) {
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '%') << text;
  return std::strtof(text.c_str(), nullptr);
}

// The percentage is drawn between the bounds of the score's band, both included, and spreads
// over the whole band.
TEST_F(PlayScreenEnd, EndDataDrawsThePercentageFromTheScoresBand) {
  Load();
  // Many draws: without the scene's Save nothing is written each time.
  engine->Destroy(Save::instance->gameObject());
  Step();
  struct Case {
    int score;
    float lower, upper;
  };
  const Case cases[] = {{1000, 7, 12},   {1001, 17, 20}, {3000, 17, 20},  {3001, 28, 36}, {6000, 28, 36},
                        {6001, 40, 50},  {10000, 40, 50}, {10001, 70, 90}};
  for (const Case& c : cases) {
    gm().score = c.score;
    float low = 1000, high = -1000;
    for (int i = 0; i < 60; ++i) {
      ui().InitEndData();
      const std::string& text = ui().text_content->text;
      // The "0.0" pattern: digits, one point, exactly one digit, then the sign.
      ASSERT_GE(text.size(), 4u);
      EXPECT_EQ(text[text.size() - 3], '.') << text;
      float p = PercentOf(text);
      EXPECT_GE(p, c.lower) << c.score;
      EXPECT_LE(p, c.upper) << c.score;
      low = std::min(low, p);
      high = std::max(high, p);
    }
    float quarter = (c.upper - c.lower) / 4;
    EXPECT_LT(low, c.lower + quarter) << c.score;
    EXPECT_GT(high, c.upper - quarter) << c.score;
    EXPECT_EQ(ui().text_NowScore->text, std::to_string(c.score));
  }
}

// The end data is prepared in the frame of death, before the player chooses: the best score is
// kept or raised and the record is written again either way.
TEST_F(PlayScreenEnd, DeathStoresTheBestScoreAtOnceAndShowsTheOfferWithoutPausing) {
  struct Case {
    int stored, score, best;
  };
  const Case cases[] = {{500, 300, 500}, {500, 500, 500}, {500, 800, 800}};
  for (const Case& c : cases) {
    // Spaced out, so that the compact rewrite shows the file was written even when unchanged.
    WriteBestScoreFile("{ \"BestScore\" : " + std::to_string(c.stored) + " }");
    Load();
    gm().score = c.score;
    gm().GameState = GameState::DEAD;
    Step();
    EXPECT_TRUE(Shown(ui().WatchAds_Menu));
    EXPECT_TRUE(ui().gameOverShown());
    EXPECT_TRUE(ui().endDataPrepared());
    EXPECT_FALSE(Shown(ui().endMenu));
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_EQ(BestScoreFile(), "{\"BestScore\":" + std::to_string(c.best) + "}") << c.score;
    EXPECT_EQ(ui().text_BestScore->text, std::to_string(c.best));
    EXPECT_EQ(ui().text_NowScore->text, std::to_string(c.score));
    // Only once per death: a later change of the file stays.
    WriteBestScoreFile("{\"BestScore\":1}");
    Step(3);
    EXPECT_EQ(BestScoreFile(), "{\"BestScore\":1}");
  }
}

TEST_F(PlayScreenEnd, NoThanksOpensTheEndScreenAndPauses) {
  Load();
  gm().score = 1234;
  gm().GameState = GameState::DEAD;
  Step();
  Press("no_Thanks_Text");
  EXPECT_FALSE(Shown(ui().WatchAds_Menu));
  EXPECT_TRUE(Shown(ui().endMenu));
  EXPECT_EQ(engine->timeScale(), 0);
  EXPECT_EQ(AudioManager::TakePlayedClipNames(), std::vector<std::string>{"BUTTON_CLICK"});
}

TEST_F(PlayScreenEnd, ShareSendsTheSubjectAndTheTextAroundThePercentage) {
  Load();
  gm().score = 2500;
  gm().GameState = GameState::DEAD;
  Step();
  Press("no_Thanks_Text");
  ui().text_content->text = "18.5%";
  Press("button_Endmenu_Share");
  auto shared = ShareSheet::TakeShareRequests();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].first, "Subject goes here");
  EXPECT_EQ(shared[0].second, "In Orblify3D,I Beat 18.5% of players worldwide, beat me !");
  EXPECT_TRUE(Shown(ui().endMenu));  // the result changes nothing

  Press("button_Endmenu_Good");
  auto opened = TakeOpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], service_config::kStoreListingAddress);
  EXPECT_NE(opened[0].find("/store/apps/details?id="), std::string::npos);
  EXPECT_NE(opened[0].find(std::string("id=") + service_config::kAppPackage), std::string::npos);
  EXPECT_EQ(AudioManager::TakePlayedClipNames().size(), 3u);  // no thanks, share, rate
}

// A rewarded ad watched to its end revives: the offer goes, the board is swept with the death
// test held, play resumes at normal speed and the next death is a new one.
TEST_F(PlayScreenEnd, ReviveSweepsWithTheDeathTestHeldAndClearsBothLatches) {
  Load();
  std::vector<Ref<BallItem>> resting;
  for (int i = 0; i < 4; ++i) resting.emplace_back(&AddRestingItem(i % 3, {-1.5f + i, -4.f, 0}));
  gm().score = 900;
  gm().GameState = GameState::DEAD;
  Step();
  ASSERT_TRUE(Shown(ui().WatchAds_Menu));
  std::string firstRecord = BestScoreFile();
  EXPECT_EQ(firstRecord, "{\"BestScore\":900}");

  Press("button_WatchAds_respwan");
  ASSERT_TRUE(RewardedAdShowing());
  engine->SetTimeScale(0.25f);  // whatever the speed was, the revive leaves normal speed
  WatchAd();
  EXPECT_FALSE(Shown(ui().WatchAds_Menu));
  EXPECT_EQ(gm().GameState, GameState::PLAY);
  EXPECT_TRUE(gm().DeathTestHeld());
  EXPECT_FALSE(ui().gameOverShown());
  EXPECT_FALSE(ui().endDataPrepared());
  EXPECT_EQ(engine->timeScale(), 1);

  // The sweep removes every resting item and adds their values; then the test runs again.
  Step(60);
  for (auto& r : resting) EXPECT_FALSE(r);
  EXPECT_GT(gm().score, 900);
  EXPECT_FALSE(gm().DeathTestHeld());

  // The next death offers the revive again and stores the end data again.
  int secondScore = gm().score;
  gm().GameState = GameState::DEAD;
  Step();
  EXPECT_TRUE(Shown(ui().WatchAds_Menu));
  EXPECT_EQ(BestScoreFile(), "{\"BestScore\":" + std::to_string(secondScore) + "}");
  EXPECT_EQ(ui().text_NowScore->text, std::to_string(secondScore));
}

// Behind the revive offer the box keeps merging; those merges score nothing, so the top bar,
// the end screen and the stored best all keep the score of the death, also after "No thanks".
// After a revive, merges score again.
TEST_F(PlayScreenEnd, MergesBehindTheOfferLeaveTheScoreOfTheDeathEverywhere) {
  Load();
  gm().score = 2051;
  gm().GameState = GameState::DEAD;
  Step();
  for (int level : {2, 4, 6}) gm().CombineNewItem_3D(level, {0, -3});
  Step(30);
  EXPECT_EQ(gm().score, 2051);
  EXPECT_EQ(ui().Score_Text->text, "2051");
  EXPECT_EQ(ui().text_NowScore->text, "2051");
  EXPECT_EQ(BestScoreFile(), "{\"BestScore\":2051}");
  Press("no_Thanks_Text");
  EXPECT_EQ(ui().Score_Text->text, ui().text_NowScore->text);

  Load();
  gm().GameState = GameState::DEAD;
  Step();
  Press("button_WatchAds_respwan");
  WatchAd();
  Step(60);
  int afterSweep = gm().score;
  gm().CombineNewItem_3D(3, {0, -3});
  EXPECT_EQ(gm().score, afterSweep + 15);
}

// A merge gives a short buzz and the end of a game a longer one, in both modes, while the sound
// is on; with the sound switched off there is none.
TEST_F(PlayScreenEnd, AMergeBuzzesShortlyAndTheDeathLongerOnlyWithTheSoundOn) {
  for (bool mode3D : {true, false}) {
    for (float volume : {1.f, 0.f}) {
      content.mode3D = mode3D;
      Load();
      AudioManager::instance->SetVolume(volume);
      Haptics::TakeVibrations();
      if (mode3D)
        gm().CombineNewItem_3D(2, {0, -3});
      else
        gm().CombineNewItem_2D(2, {0, -3});
      gm().GameState = GameState::DEAD;
      Step(3);
      const std::vector<int> expected =
          volume > 0 ? std::vector<int>{AudioManager::kMergeBuzz, AudioManager::kDeathBuzz} : std::vector<int>{};
      EXPECT_EQ(Haptics::TakeVibrations(), expected) << mode3D << " " << volume;
    }
  }
  EXPECT_LT(AudioManager::kMergeBuzz * 5, AudioManager::kDeathBuzz);
}

TEST_F(PlayScreenEnd, WithoutARewardTheOfferStaysAndNoThanksStillLeads) {
  Load();
  gm().GameState = GameState::DEAD;
  Step();
  Press("button_WatchAds_respwan");
  ASSERT_TRUE(RewardedAdShowing());
  ASSERT_TRUE(engine->System<ads::AdOverlay>().CloseNow());  // closed early: no reward
  Step(2);
  EXPECT_TRUE(Shown(ui().WatchAds_Menu));
  EXPECT_EQ(gm().GameState, GameState::DEAD);
  EXPECT_TRUE(ui().gameOverShown());
  Press("no_Thanks_Text");
  EXPECT_TRUE(Shown(ui().endMenu));
}

}  // namespace
}  // namespace orb::screens_test
