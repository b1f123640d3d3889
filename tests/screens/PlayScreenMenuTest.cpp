#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayScreenFixture.h"
#include "content/Scenes.h"
#include "screens/ScreenFader.h"

namespace orb::screens_test {
namespace {

using PlayScreenMenu = PlayScreenFixture;

TEST_F(PlayScreenMenu, SettingsPauseAndCloseOrContinueResume) {
  Load();
  for (const char* leave : {"button_SettingMenu_Close", "button_SettingMenu_Continue"}) {
    Press("button_Setting");
    EXPECT_TRUE(Shown(ui().SettingMenu)) << leave;
    EXPECT_FALSE(ui().button_Setting->interactable) << leave;
    EXPECT_EQ(engine->timeScale(), 0) << leave;
    // Paused: game time stands still behind the menu.
    double t = engine->time();
    Step(10);
    EXPECT_EQ(engine->time(), t) << leave;

    Press(leave);
    EXPECT_FALSE(Shown(ui().SettingMenu)) << leave;
    EXPECT_TRUE(ui().button_Setting->interactable) << leave;
    EXPECT_EQ(engine->timeScale(), 1) << leave;
    EXPECT_EQ(AudioManager::TakePlayedClipNames(), (std::vector<std::string>{"BUTTON_CLICK", "BUTTON_CLICK"})) << leave;
  }
}

TEST_F(PlayScreenMenu, TheSettingsButtonWaitsForTheCurtainToOpen) {
  Load(/*openCurtain=*/false);
  EXPECT_FALSE(ui().button_Setting->interactable);
  // The curtain takes a while to part; only its end action enables the button.
  EXPECT_GT(WaitForCurtain(), 30);
  Press("button_Setting");
  EXPECT_TRUE(Shown(ui().SettingMenu));
}

// Leaving a paused screen for another scene sets normal speed in the same press, so the curtain
// and the load, which count game time, can run.
TEST_F(PlayScreenMenu, RestartFromEitherPausedScreenReloadsTheSceneAtNormalSpeed) {
  for (const bool fromEndScreen : {false, true}) {
    Load();
    if (fromEndScreen) {
      gm().GameState = GameManager::_gameState::DEAD;
      Step();
      Press("no_Thanks_Text");
    } else {
      Press("button_Setting");
    }
    ASSERT_EQ(engine->timeScale(), 0);
    Ref<UIManager> old(&ui());
    Press(fromEndScreen ? "button_Endmenu_Restart" : "button_SettingMenu_Restart");
    EXPECT_EQ(engine->timeScale(), 1) << fromEndScreen;
    if (!fromEndScreen) {
      EXPECT_FALSE(Shown(ui().SettingMenu));
    }
    // Behind the curtain the play scene is built again with a fresh controller, whose settings
    // button stays disabled until the new curtain has opened.
    for (int i = 0; i < 600 && old; ++i) Step();
    EXPECT_FALSE(old) << fromEndScreen;
    Step();  // the new scene's start
    if (engine->System<ads::AdOverlay>().CloseNow()) Step(2);
    ASSERT_NE(UIManager::instance.get(), nullptr);
    EXPECT_FALSE(ui().button_Setting->interactable);
    EXPECT_FALSE(ui().gameOverShown());
    EXPECT_EQ(gm().GameState, GameManager::_gameState::PLAY);
    EXPECT_GT(WaitForCurtain(), 30);
  }
}

TEST_F(PlayScreenMenu, HomeGoesToTheStartMenuBehindTheCurtainAtNormalSpeed) {
  RegisterGameScenes();
  Load();
  Press("button_Setting");
  ASSERT_EQ(engine->timeScale(), 0);
  Press("button_SettingMenu_Home");
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_EQ(AudioManager::TakePlayedClipNames().size(), 2u);
  ASSERT_NE(ScreenFader::instance.get(), nullptr);
  EXPECT_TRUE(ScreenFader::instance->isLoading());
  // The menu stays until the start menu replaces the play scene.
  int frames = 0;
  for (; frames < 600 && engine->activeSceneName() != "StartMenu"; ++frames) {
    if (UIManager::instance) {
      EXPECT_TRUE(Shown(ui().SettingMenu));
    }
    Step();
  }
  EXPECT_EQ(engine->activeSceneName(), "StartMenu");
  EXPECT_GT(frames, 10);
}

// The back key stands for the button of what is open, pressed through that button's own
// handlers (so with its click sound): the pause menu's close, the revive offer's "no thanks",
// else the settings button; the end screen has no close button and ignores it.
TEST_F(PlayScreenMenu, BackKeyPressesTheCloseButtonOfWhatIsOpenElseOpensThePauseMenu) {
  Load();
  auto back = [&] {
    AudioManager::TakePlayedClipNames();
    engine->System<InputSystem>().QueueBack();
    Step();
    return AudioManager::TakePlayedClipNames();
  };
  const std::vector<std::string> click{"BUTTON_CLICK"};

  // Playing: opens the pause menu, as button_Setting does.
  EXPECT_EQ(back(), click);
  EXPECT_TRUE(Shown(ui().SettingMenu));
  EXPECT_FALSE(ui().button_Setting->interactable);
  EXPECT_EQ(engine->timeScale(), 0);
  // Paused: closes it and resumes.
  EXPECT_EQ(back(), click);
  EXPECT_FALSE(Shown(ui().SettingMenu));
  EXPECT_TRUE(ui().button_Setting->interactable);
  EXPECT_EQ(engine->timeScale(), 1);

  // The revive offer: declines it, which opens the end screen and pauses.
  gm().GameState = GameManager::_gameState::DEAD;
  Step();
  ASSERT_TRUE(Shown(ui().WatchAds_Menu));
  EXPECT_EQ(back(), click);
  EXPECT_FALSE(Shown(ui().WatchAds_Menu));
  EXPECT_TRUE(Shown(ui().endMenu));
  EXPECT_EQ(engine->timeScale(), 0);
  // The end screen: nothing.
  EXPECT_TRUE(back().empty());
  EXPECT_TRUE(Shown(ui().endMenu));
  EXPECT_FALSE(Shown(ui().SettingMenu));
  EXPECT_EQ(engine->timeScale(), 0);
}

TEST_F(PlayScreenMenu, BackKeyWaitsForTheCurtainAndIgnoresASceneChange) {
  Load(/*openCurtain=*/false);
  engine->System<InputSystem>().QueueBack();
  Step();
  EXPECT_FALSE(Shown(ui().SettingMenu));  // the settings button is still disabled
  WaitForCurtain();

  RegisterGameScenes();
  Press("button_Setting");
  Press("button_SettingMenu_Home");
  ASSERT_TRUE(ScreenFader::instance->isLoading());
  AudioManager::TakePlayedClipNames();
  engine->System<InputSystem>().QueueBack();
  Step();
  EXPECT_TRUE(Shown(ui().SettingMenu));
  EXPECT_TRUE(AudioManager::TakePlayedClipNames().empty());
}

// Mid-drag the finger is on the box, where it cannot also tap the pause button; the back key
// waits the same way, so no menu opens over an orb that still follows the pointer and would
// drop on the release while the game is paused.
TEST_F(PlayScreenMenu, BackKeyDuringADragOpensNoMenuUntilTheOrbIsDropped) {
  Load();
  Step(40);  // the first orb waits at the drop point
  ASSERT_NE(gm().WaitingItem(), nullptr);
  auto& input = engine->System<InputSystem>();
  const float w = static_cast<float>(screenWidth), y = static_cast<float>(screenHeight) * 0.7f;
  input.Queue({PointerEvent::Phase::Down, {w / 2, y}});
  Step();
  for (float x = w / 2; x > w / 2 - 60; x -= 6) {
    input.Queue({PointerEvent::Phase::Move, {x, y}});
    Step();
  }
  ASSERT_TRUE(gm().Dragging());
  AudioManager::TakePlayedClipNames();
  input.QueueBack();
  Step();
  EXPECT_FALSE(Shown(ui().SettingMenu));
  EXPECT_EQ(engine->timeScale(), 1);
  EXPECT_TRUE(AudioManager::TakePlayedClipNames().empty());

  input.Queue({PointerEvent::Phase::Up, {w / 2 - 60, y}});
  Step();
  EXPECT_FALSE(gm().Dragging());
  input.QueueBack();
  Step();
  EXPECT_TRUE(Shown(ui().SettingMenu));
  EXPECT_EQ(engine->timeScale(), 0);
}

}  // namespace
}  // namespace orb::screens_test
