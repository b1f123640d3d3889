/*
 * Checks a one-shot switch that clears three saved counters through the start menu controller.
 * Each test starts with every listed key at 7, builds a small scene, sets ResetData and runs one
 * frame, then reads the stored values back. The key names come from the live StartManager, so the
 * tests cover its default names, changed names and a scene that has no controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "screens/ResetAllData.h"
#include "screens/StartManager.h"
#include "support/DataFolderTest.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

// Every key the game stores, each at 7 before the switch is turned on.
const char* const kAllKeys[] = {"_PlayTimes",       "_HadRate",     "_QuitTimes",          "_SoundTimes",
                                "_PlayTimesWatchAds", "_mSkill_Play_Times", "M_WATCH_ADS_TIME", "NOW_TIME",
                                "INTER_REQUEST_TIME", "REWARD_REQUEST_TIME_NAME"};

class ResetAllDataTest : public test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // An absent key reads as 0, so a nonzero start value tells a cleared key from an untouched
    // one.
    for (const char* key : kAllKeys) PlayerPrefs::SetInt(key, 7);
  }

  // A scene with the switch and, when asked, a start menu controller.
  ResetAllData& Build(bool withMenu) {
    Engine::RegisterScene("ResetAllDataTest", [withMenu](Engine& e) {
      if (withMenu) e.CreateObject("StartManager").AddComponent<StartManager>();
      e.CreateObject("ResetAllData").AddComponent<ResetAllData>();
    });
    engine.LoadSceneNow("ResetAllDataTest");
    engine.Frame(kFrame);
    return *engine.FindComponent<ResetAllData>();
  }

  // Constructed before SetUp and destroyed after TearDown, so each test gets its own engine while
  // the base fixture still exists.
  Engine engine;
};

TEST_F(ResetAllDataTest, ClearsThePromptCountersWithinOneFrameAndKeepsEverythingElse) {
  ResetAllData& reset = Build(true);
  engine.Frame(kFrame);
  EXPECT_EQ(PlayerPrefs::GetInt("_PlayTimes"), 7) << "nothing happens while the switch is off";

  reset.ResetData = true;
  engine.Frame(kFrame);
  EXPECT_FALSE(reset.ResetData);
  for (const char* key : kAllKeys) {
    const std::string k = key;
    // These three are the names the controller holds by default; the other seven keys must still
    // read 7.
    const bool cleared = k == "_PlayTimes" || k == "_HadRate" || k == "_QuitTimes";
    EXPECT_EQ(PlayerPrefs::GetInt(key), cleared ? 0 : 7) << key;
  }
}

TEST_F(ResetAllDataTest, ClearsTheKeysTheMenuControllerHolds) {
  ResetAllData& reset = Build(true);
  StartManager& menu = *StartManager::Instance.get();
  menu.PLAY_TIME_NAME = "ResetTest_Play";
  menu.HAVE_RATE_NAME = "ResetTest_Rate";
  menu.QUIT_TIME_NAME = "ResetTest_Quit";
  for (const char* key : {"ResetTest_Play", "ResetTest_Rate", "ResetTest_Quit"}) PlayerPrefs::SetInt(key, 3);
  reset.ResetData = true;
  engine.Frame(kFrame);
  for (const char* key : {"ResetTest_Play", "ResetTest_Rate", "ResetTest_Quit"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
  // The default key survives because the controller no longer names it.
  EXPECT_EQ(PlayerPrefs::GetInt("_PlayTimes"), 7);
}

TEST_F(ResetAllDataTest, WithoutAMenuControllerOnlyTurnsItselfOff) {
  ResetAllData& reset = Build(false);
  // Instance is static, so a controller left from an earlier test would defeat this case.
  ASSERT_EQ(StartManager::Instance.get(), nullptr);
  reset.ResetData = true;
  engine.Frame(kFrame);
  EXPECT_FALSE(reset.ResetData);
  for (const char* key : kAllKeys) EXPECT_EQ(PlayerPrefs::GetInt(key), 7) << key;
}

}  // namespace
}  // namespace orb
