/*
 * Runs the authored first scene for one frame and checks what it leaves behind: the sound setting,
 * the looping music, the next scene and the two services. The fixture redirects the hand-over to a
 * near-empty scene, so the services and music seen afterwards come from the first scene. A second
 * such scene is then loaded to show that they also survive an ordinary load.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "content/ContentOptions.h"
#include "content/FirstScene.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/AdmobAdsManager.h"
#include "services/AudioManager.h"
#include "support/DataFolderTest.h"
#include "support/GameDriver.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr const char* kTarget = "InitSceneTest.Target";
constexpr const char* kLater = "InitSceneTest.Later";

// The authored first scene handing over to a stand-in target, on a fresh data folder.
class InitSceneTest : public test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    AudioSystem::SetSilent(true);
    // The options are shared by the whole process, so the authored target is kept here and put
    // back in TearDown.
    savedTarget = ContentOptions::Get().firstTarget;
    ContentOptions::Get().firstTarget = kTarget;
    Engine::RegisterScene("InitSceneTest.First", BuildFirstScene);
    for (const char* name : {kTarget, kLater}) Engine::RegisterScene(name, [](Engine& e) { e.CreateObject("Stage"); });
    // Taking the names also empties the record, so clips played by earlier tests cannot upset the
    // exact comparison with "BGM".
    AudioManager::TakePlayedClipNames();
  }
  void TearDown() override {
    ContentOptions::Get().firstTarget = savedTarget;
    engine.reset();
    DataFolderTest::TearDown();
  }

  void Frame() { test::StepApp(*engine); }
  // The pooled source that holds the music, or none.
  static AudioSource* MusicSource() {
    // Matches by clip identity and relies on the music being the first entry of GameClips();
    // sources without a clip are skipped.
    for (AudioSource* s : AudioManager::instance->pool())
      if (s->clip() && s->clip() == Clips::GameClips().front().clip) return s;
    return nullptr;
  }

  // Optional, so a test can store preferences before the engine exists and TearDown can destroy it
  // ahead of the base class's teardown.
  std::optional<Engine> engine;
  std::string savedTarget;
};

TEST_F(InitSceneTest, SwitchesSoundOnStartsTheMusicAndHandsOverAtTheEndOfItsFirstFrame) {
  PlayerPrefs::SetInt("_SoundTimes", 0);  // the last run ended with sound off
  engine.emplace();
  engine->LoadSceneNow("InitSceneTest.First");
  ASSERT_NE(AudioManager::instance.get(), nullptr);
  EXPECT_EQ(AudioManager::instance->pool().size(), 4u);
  EXPECT_EQ(AudioManager::instance->audioObjNum_MAX, 8);
  EXPECT_EQ(AudioManager::instance->mAudioClips.size(), 4u);

  Frame();
  EXPECT_EQ(PlayerPrefs::GetInt("_SoundTimes"), 1);
  EXPECT_EQ(AudioManager::TakePlayedClipNames(), std::vector<std::string>{"BGM"});
  // Kept so that the check after the later load can show the very same source is still playing.
  AudioSource* music = MusicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_EQ(engine->activeSceneName(), kTarget) << "no curtain, no wait";
  EXPECT_EQ(engine->Find("InitScene_Start"), nullptr);

  // Both services outlive the hand-over and every later load; the music keeps playing.
  ASSERT_NE(AudioManager::instance.get(), nullptr);
  ASSERT_NE(AdmobAdsManager::instance.get(), nullptr);
  EXPECT_TRUE(AdmobAdsManager::instance->TEST_ADS);
  engine->LoadSceneNow(kLater);
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_NE(AudioManager::instance.get(), nullptr);
  ASSERT_NE(AdmobAdsManager::instance.get(), nullptr);
  EXPECT_EQ(MusicSource(), music);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(AudioManager::TakePlayedClipNames().empty()) << "the music starts once per launch";
}

}  // namespace
}  // namespace orb
