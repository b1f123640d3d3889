#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/Clips.h"
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Pointer.h"
#include "platform/os/Application.h"
#include "platform/os/ShareSheet.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "play/BallItem.h"
#include "play/GameManager.h"
#include "screens/UIManager.h"
#include "services/AdmobAdsManager.h"
#include "services/AudioManager.h"
#include "support/DataFolderTest.h"
#include "support/GameDriver.h"

namespace orb::screens_test {

/// The real play scene (board and screens) over the two long-lived services, on a fresh data
/// folder, driven frame by frame the way the main loop drives it (ads network, then the frame).
class PlayScreenFixture : public test::DataFolderTest {
 protected:
  static constexpr float kFrame = 1.f / 60;
  static constexpr const char* kServicesScene = "PlayScreenTest_Services";
  static constexpr const char* kPlayScene = "PlayScreenTest_MainGame";

  void SetUp() override {
    DataFolderTest::SetUp();
    SetHeadless(true);
    AudioManager::TakePlayedClipNames();
  }

  void TearDown() override {
    engine.reset();
    DataFolderTest::TearDown();
  }

  /// Builds the services (audio with the click clip, ads answering at once), then the play
  /// scene, runs its first frame and, when asked, waits for its curtain to open.
  void Load(bool openCurtain = true, std::uint64_t seed = 11) {
    engine.emplace();
    engine->SetScreenSize(screenWidth, screenHeight);
    engine->SetSafeArea(safeArea);
    engine->SeedRandom(seed);
    Engine::RegisterScene(kServicesScene, [](Engine& e) {
      GameObject& services = e.CreateObject("Services");
      auto& audio = services.AddComponent<AudioManager>();
      for (const NamedClip& c : Clips::GameClips())
        if (c.name == "BUTTON_CLICK") audio.mAudioClips.push_back({c.clip, c.name, 0});
      services.AddComponent<AdmobAdsManager>();
    });
    Engine::RegisterScene(kPlayScene, [options = content](Engine& e) {
      BuildMainGameBoard(e, options);
      BuildMainGameScreens(e, options);
    });
    engine->System<ads::LocalAdNetwork>().SetLoadDelayFrames(1);
    engine->LoadSceneNow(kServicesScene);
    Step();
    engine->LoadSceneNow(kPlayScene);
    Step();
    // Every second start of the play scene asks for a full-screen ad; it is closed at once.
    if (engine->System<ads::AdOverlay>().CloseNow()) Step(2);
    if (openCurtain) WaitForCurtain();
    AudioManager::TakePlayedClipNames();
  }

  /// `frames` main-loop frames.
  void Step(int frames = 1) { test::StepApp(*engine, frames); }
  /// A player's tap on the named, shown UI object.
  void Press(const std::string& name) { ASSERT_TRUE(test::TapNamed(*engine, name)); }

  /// Runs frames until the scene's curtain has opened, which enables the settings button;
  /// returns the frames it took.
  int WaitForCurtain() {
    int frames = 0;
    while (!ui().button_Setting->interactable && frames < 600) {
      Step();
      ++frames;
    }
    EXPECT_TRUE(ui().button_Setting->interactable) << "the curtain never opened";
    return frames;
  }

  /// A copy of the level's 3D item held at rest at `pos`, appended to the board list.
  BallItem& AddRestingItem(int level, Vec3 pos) {
    GameManager& m = gm();
    const PrefabRef& t = m.items_3D[static_cast<size_t>(m.NowItemsList_index)].Item[static_cast<size_t>(level)];
    GameObject& o = engine->Instantiate(*t, pos, t->rotation);
    o.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* ball = o.GetComponent<BallItem>();
    ball->item_Index = level;
    ball->state = BallItem::_State::StayBox;
    m.item_now_in_box.Add(*ball);
    return *ball;
  }

  /// Finishes the showing full-screen ad (the reward is earned for a rewarded one) and delivers
  /// its notifications.
  void WatchAd() {
    ASSERT_TRUE(engine->System<ads::AdOverlay>().WatchToEnd());
    Step(2);
  }
  bool RewardedAdShowing() {
    auto shown = engine->System<ads::AdOverlay>().showing();
    return shown && shown->kind == ads::AdKind::Rewarded;
  }

  UIManager& ui() { return *UIManager::instance.get(); }
  GameManager& gm() { return *GameManager::instance.get(); }
  bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  std::string BestScoreFile() { return DataFolder::ReadAll(DataFolder::Path() + "/JsonData.text").value_or(""); }
  void WriteBestScoreFile(const std::string& bytes) {
    ASSERT_TRUE(DataFolder::WriteAtomic(DataFolder::Path() + "/JsonData.text", bytes));
  }

  /// The screen and the authored options that Load() builds the play scene for.
  int screenWidth = 540, screenHeight = 960;
  ScreenInsets safeArea;
  ContentOptions content;

  std::optional<Engine> engine;
};

}  // namespace orb::screens_test
