#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/Curtain.h"
#include "content/FirstScene.h"
#include "content/StartMenu.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Pointer.h"
#include "platform/os/Application.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "play/UtilsClass.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"
#include "screens/StartManager.h"
#include "services/AudioManager.h"
#include "services/ServiceConfig.h"
#include "support/DataFolderTest.h"
#include "support/GameDriver.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

// The real first scene and start menu over one data folder; "MainGame" stands in as a scene
// with only its curtain. Each Launch() is a new run of the app: a new engine and the stored
// preferences read again from the folder.
class StartMenuTest : public test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    SetHeadless(true);
    AudioSystem::SetSilent(true);
    Engine::RegisterScene("InitScene", BuildFirstScene);
    Engine::RegisterScene("StartMenu", BuildStartMenu);
    Engine::RegisterScene("MainGame", [](Engine& e) { AddCurtain(e); });
  }

  void TearDown() override {
    engine.reset();
    ClearQuitRequest();
    DataFolderTest::TearDown();
  }

  // A new run: the first scene, which hands over to the menu at the end of its first frame;
  // then, unless told otherwise, the menu starts and its curtain opens.
  void Launch(int width = 540, int height = 960, bool open = true) {
    engine.reset();
    ClearQuitRequest();
    PlayerPrefs::Load();
    engine.emplace();
    engine->SetScreenSize(width, height);
    engine->System<ads::LocalAdNetwork>().SetLoadDelayFrames(1);
    engine->LoadSceneNow("InitScene");
    Step();
    ASSERT_EQ(engine->activeSceneName(), "StartMenu");
    if (open) WaitForCurtain();
    Drain();
  }

  // Runs the scene's start and the frames until its curtain has opened (at most 3 s), so that
  // the screen beneath takes the pointer.
  void WaitForCurtain() {
    Step();
    for (int i = 0; i < 180 && ScreenFader::instance->blockFader->outing; ++i) Step();
    ASSERT_FALSE(ScreenFader::instance->blockFader->outing);
  }

  static void Drain() {
    test::DrainPlatformRecords();
    AudioManager::TakePlayedClipNames();
  }

  void Step(int frames = 1) { test::StepApp(*engine, frames); }
  void Press(const std::string& name) { ASSERT_TRUE(test::TapNamed(*engine, name)); }

  // Runs frames until the scene is `name` and its curtain has opened (at most 5 s and 3 s).
  void RunUntilScene(const std::string& name) {
    for (int i = 0; i < 300 && engine->activeSceneName() != name; ++i) Step();
    ASSERT_EQ(engine->activeSceneName(), name);
    WaitForCurtain();
  }

  // Waits until start is usable, presses it and arrives in the play scene.
  void StartGame() {
    Step(30);
    Press("button_Start");
    RunUntilScene("MainGame");
  }

  // The play screen's home button: back to the menu behind the curtain.
  void Home() {
    ScreenFader::instance->LoadScene_Async("StartMenu", 0);
    RunUntilScene("StartMenu");
  }

  StartManager& menu() { return *StartManager::Instance.get(); }
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  static int Pref(const std::string& key) { return PlayerPrefs::GetInt(key); }
  static bool Clicked() {
    for (const std::string& name : AudioManager::TakePlayedClipNames())
      if (name == "BUTTON_CLICK") return true;
    return false;
  }
  static std::vector<std::string> GravityLines() {
    std::vector<std::string> out;
    for (auto& line : LogSink::TakeRecent())
      if (!line.empty() && line.front() == '(') out.push_back(line);
    return out;
  }

  std::optional<Engine> engine;
};

// A script's words drive the menu as the test's own helpers do: the same taps, the same
// frames, the same failure at a name no widget has.
TEST_F(StartMenuTest, AScriptDrivesTheMenuAsATestDoes) {
  Launch();
  test::ScriptDriver script(*engine);
  ASSERT_TRUE(script.Run("wait 0.5\npress button_Start\nwait 3"));
  EXPECT_EQ(engine->activeSceneName(), "MainGame");
  EXPECT_EQ(Pref("_PlayTimes"), 1);
  EXPECT_TRUE(Clicked());
  const ::testing::AssertionResult typo = script.Run("frames 2\npress button_Strat");
  EXPECT_FALSE(typo);
  EXPECT_NE(std::string(typo.message()).find("2: press: no UI object is named 'button_Strat'"), std::string::npos)
      << typo.message();
}

// ---------------------------------------------------------------- rate prompts

TEST_F(StartMenuTest, MenuRatePromptAfterEverySecondGameStarted) {
  Launch();
  EXPECT_FALSE(Shown(menu().Rate_Menu)) << "fresh device";
  StartGame();
  EXPECT_EQ(Pref("_PlayTimes"), 1);
  Home();
  EXPECT_EQ(Pref("_PlayTimes"), 1);
  EXPECT_FALSE(Shown(menu().Rate_Menu)) << "after one game";
  StartGame();
  Home();
  EXPECT_TRUE(Shown(menu().Rate_Menu)) << "after the second game";
  EXPECT_EQ(Pref("_PlayTimes"), 0);
  Press("button_No");
  EXPECT_TRUE(Clicked());
  EXPECT_FALSE(Shown(menu().Rate_Menu));
  EXPECT_TRUE(TakeOpenedUrls().empty());

  // The same count across runs of the app; restarts inside the play scene do not count.
  Launch();
  EXPECT_FALSE(Shown(menu().Rate_Menu));
  StartGame();
  ScreenFader::instance->LoadScene_Async("MainGame", 0);  // a restart
  Step(120);
  EXPECT_EQ(Pref("_PlayTimes"), 1);
  Launch();
  EXPECT_FALSE(Shown(menu().Rate_Menu));
  StartGame();
  Launch();
  EXPECT_TRUE(Shown(menu().Rate_Menu));
  EXPECT_EQ(Pref("_PlayTimes"), 0);
}

TEST_F(StartMenuTest, QuitPromptOnEveryFourthQuitAndJustQuitDoesNotCount) {
  // The quit counter before each run's quit press, and whether that press shows the prompt.
  const struct {
    int before;
    bool prompt;
  } runs[] = {{0, false}, {1, false}, {2, false}, {3, true}, {0, false}, {1, false}, {2, false}, {3, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.before);
    Launch();
    ASSERT_EQ(Pref("_QuitTimes"), run.before);
    Press("button_Quit");
    EXPECT_TRUE(Clicked());
    if (!run.prompt) {
      EXPECT_TRUE(QuitRequested());
      EXPECT_EQ(Pref("_QuitTimes"), run.before + 1);
      EXPECT_FALSE(Shown(menu().Rate_Menu_Quit));
      continue;
    }
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(Shown(menu().Rate_Menu_Quit));
    EXPECT_EQ(Pref("_QuitTimes"), 0);
    Press("button_No_Quit");
    EXPECT_TRUE(Clicked());
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(Pref("_QuitTimes"), 0);
    EXPECT_TRUE(TakeOpenedUrls().empty());
  }
}

TEST_F(StartMenuTest, RatingInEitherPromptOpensTheStoreAndSilencesBothPrompts) {
  const struct {
    const char* button;
    bool quits;
  } choices[] = {{"button_Rate", false}, {"button_Rate_Quit", true}};
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.button);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("_PlayTimes", 2);
    PlayerPrefs::SetInt("_QuitTimes", 3);
    Launch();
    if (choice.quits) {
      Press("button_No");
      Press("button_Quit");
      ASSERT_TRUE(Shown(menu().Rate_Menu_Quit));
    } else {
      ASSERT_TRUE(Shown(menu().Rate_Menu));
    }
    Drain();
    Press(choice.button);
    EXPECT_TRUE(Clicked());
    EXPECT_EQ(TakeOpenedUrls(), std::vector<std::string>{service_config::kStoreListingAddress});
    EXPECT_EQ(Pref("_HadRate"), 1);
    EXPECT_EQ(QuitRequested(), choice.quits);
    EXPECT_FALSE(Shown(menu().Rate_Menu));

    // From now on: counters that would ask again ask nothing, and quit always quits.
    PlayerPrefs::SetInt("_PlayTimes", 2);
    PlayerPrefs::SetInt("_QuitTimes", 3);
    Launch();
    EXPECT_FALSE(Shown(menu().Rate_Menu));
    Press("button_Quit");
    EXPECT_TRUE(QuitRequested());
    EXPECT_FALSE(Shown(menu().Rate_Menu_Quit));
    EXPECT_EQ(Pref("_QuitTimes"), 4);
  }
}

// The back key stands for the prompt's own "no" button, pressed through its handlers: the menu
// prompt's "not now" closes it, the quit prompt's "just quit" quits without counting; with no
// prompt open the menu ignores it (the key never quits on its own).
TEST_F(StartMenuTest, BackKeyPressesTheOpenPromptsNoButtonAndNothingElse) {
  auto back = [&] {
    Drain();
    engine->System<InputSystem>().QueueBack();
    Step();
  };
  PlayerPrefs::SetInt("_PlayTimes", 2);
  PlayerPrefs::SetInt("_QuitTimes", 3);
  Launch();
  ASSERT_TRUE(Shown(menu().Rate_Menu));
  back();
  EXPECT_TRUE(Clicked());
  EXPECT_FALSE(Shown(menu().Rate_Menu));
  EXPECT_FALSE(QuitRequested());

  back();  // nothing open
  EXPECT_FALSE(Clicked());
  EXPECT_FALSE(QuitRequested());
  EXPECT_EQ(Pref("_QuitTimes"), 3);

  Press("button_Quit");
  ASSERT_TRUE(Shown(menu().Rate_Menu_Quit));
  back();
  EXPECT_TRUE(Clicked());
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(Pref("_QuitTimes"), 0);
  EXPECT_TRUE(TakeOpenedUrls().empty());
}

// ---------------------------------------------------------------- sound, best score, start

TEST_F(StartMenuTest, SoundSwitchPlaysNoClickAndOffLastsUntilTheNextLaunch) {
  Launch();
  Image& face = *menu().button_Sound->image();
  EXPECT_EQ(AudioManager::instance->Volume(), 1);
  EXPECT_EQ(face.texture, menu().sprite_Sound_On);

  Press("button_Sound");
  EXPECT_FALSE(Clicked());
  EXPECT_EQ(Pref("_SoundTimes"), 0);
  EXPECT_EQ(AudioManager::instance->Volume(), 0);
  EXPECT_EQ(face.texture, menu().sprite_Sound_Off);

  StartGame();
  EXPECT_EQ(AudioManager::instance->Volume(), 0) << "still off in the play scene";
  Home();
  EXPECT_EQ(AudioManager::instance->Volume(), 0);
  EXPECT_EQ(menu().button_Sound->image()->texture, menu().sprite_Sound_Off);
  Drain();

  Press("button_Sound");
  EXPECT_FALSE(Clicked());
  EXPECT_EQ(Pref("_SoundTimes"), 1);
  EXPECT_EQ(AudioManager::instance->Volume(), 1);
  EXPECT_EQ(menu().button_Sound->image()->texture, menu().sprite_Sound_On);
  Press("button_Sound");
  ASSERT_EQ(Pref("_SoundTimes"), 0);

  Launch();
  EXPECT_EQ(Pref("_SoundTimes"), 1) << "every launch switches sound on";
  EXPECT_EQ(AudioManager::instance->Volume(), 1);
  EXPECT_EQ(menu().button_Sound->image()->texture, menu().sprite_Sound_On);
}

TEST_F(StartMenuTest, BestScoreLineShowsTheSavedRecord) {
  const struct {
    const char* file;
    const char* line;
  } cases[] = {{nullptr, "BestScore:  0"}, {"{\"BestScore\":123}", "BestScore:  123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.file) {
      ASSERT_TRUE(DataFolder::WriteAtomic(DataFolder::Path() + "/JsonData.text", c.file));
    }
    Launch();
    EXPECT_EQ(menu().text_BestScore->text, c.line);
  }
}

TEST_F(StartMenuTest, StartIsUsableFromEightTenthsOfASecond) {
  Launch(540, 960, false);
  Step();  // the menu's scene start
  const double started = engine->time();
  Button& start = *menu().button_Start.get();
  Button* child = start.transform().GetChild(0)->gameObject().GetComponent<Button>();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(start.interactable);
  EXPECT_FALSE(child->interactable);

  // By 0.7 s the curtain is out of the way, but start is still disabled: a press does nothing.
  while (engine->time() - started < 0.7) Step();
  ASSERT_EQ(ScreenFader::instance->blockFader->block_down->anchoredPosition, (Vec2{0, -482}));
  Press("button_Start");
  EXPECT_EQ(Pref("_PlayTimes"), 0);
  EXPECT_FALSE(ScreenFader::instance->isLoading());
  EXPECT_FALSE(Clicked());

  while (engine->time() - started < 0.8 - 1e-6) {
    EXPECT_FALSE(start.interactable);
    Step();
  }
  EXPECT_TRUE(start.interactable);
  EXPECT_TRUE(child->interactable);

  Press("button_Start");
  EXPECT_TRUE(Clicked());
  EXPECT_EQ(Pref("_PlayTimes"), 1);
  EXPECT_FALSE(start.interactable) << "one press only";
  EXPECT_TRUE(ScreenFader::instance->isLoading());
  RunUntilScene("MainGame");
  EXPECT_EQ(Pref("_PlayTimes"), 1);
}

// ---------------------------------------------------------------- the tilting box

TEST_F(StartMenuTest, TiltGravityFollowsTheAccelerometerEveryStepAndIsLogged) {
  Launch();
  const struct {
    Vec3 reading;  // in g
    Vec3 gravity;
    const char* line;
  } cases[] = {
      {{0, -1, 0}, {0, -9.81f, 0}, "(0.00, -9.81, 0.00)"},
      {{0.3f, -0.4f, 0}, {5.886f, -7.848f, 0}, "(5.89, -7.85, 0.00)"},
      {{0, 0, -2}, {0, 0, -9.81f}, "(0.00, 0.00, -9.81)"},
      {{-0.0001f, -1, 0.0001f}, {-0.000981f, -9.81f, 0.000981f}, "(0.00, -9.81, 0.00)"},
      {{0, 0, 0}, {0, 0, 0}, "(0.00, 0.00, 0.00)"},  // too short to normalise
      // Readings whose squares overflow a float keep their direction.
      {{1e20f, -1e20f, 0}, {6.937f, -6.937f, 0}, "(6.94, -6.94, 0.00)"},
      {{-3e38f, -3e38f, -3e38f}, {-5.664f, -5.664f, -5.664f}, "(-5.66, -5.66, -5.66)"},
  };
  auto& input = engine->System<InputSystem>();
  auto& world = engine->System<Physics3DWorld>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    input.SetAcceleration(c.reading);
    Step();
    LogSink::TakeRecent();
    Step(60);  // one second: 50 physics steps
    std::vector<std::string> lines = GravityLines();
    EXPECT_NEAR(static_cast<double>(lines.size()), 50, 1);
    for (const std::string& line : lines) ASSERT_EQ(line, c.line);
    Vec3 g = world.gravity();
    EXPECT_NEAR(g.x, c.gravity.x, 1e-3f);
    EXPECT_NEAR(g.y, c.gravity.y, 1e-3f);
    EXPECT_NEAR(g.z, c.gravity.z, 1e-3f);
    EXPECT_NEAR(menu().tiltGravity().x, c.gravity.x, 1e-3f);
  }

  // Start sets the standard gravity at once and on every later step, whatever the tilt.
  input.SetAcceleration({1, 0, 0});
  Step(50);
  Press("button_Start");
  EXPECT_FALSE(menu().followsTilt());
  EXPECT_EQ(world.gravity(), StartManager::kStandardGravity);
  LogSink::TakeRecent();
  Step(20);
  EXPECT_EQ(world.gravity(), StartManager::kStandardGravity);
  EXPECT_TRUE(GravityLines().empty());
}

TEST_F(StartMenuTest, OrbsAppearOnceTheWallsStandAndStayInsideTheViewWhereverItTilts) {
  const struct {
    int width, height;
  } screens[] = {{540, 960}, {1280, 720}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    Launch(screen.width, screen.height, false);
    GameObject& fruits = *menu().Fruits.get();
    EXPECT_FALSE(fruits.activeSelf()) << "authored switched off";
    Step();
    EXPECT_TRUE(fruits.activeSelf());

    auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*Camera::main(*engine));
    const float left = corners[0].x, right = corners[1].x, top = corners[0].y, bottom = corners[2].y;
    auto& input = engine->System<InputSystem>();
    for (Vec3 tilt : {Vec3{0, -1, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}) {
      input.SetAcceleration(tilt);
      Step(180);
      float meanX = 0, meanY = 0;
      int n = 0;
      for (Transform* orb : fruits.transform().children()) {
        Vec3 p = orb->position();
        EXPECT_GT(p.x, left);
        EXPECT_LT(p.x, right);
        EXPECT_GT(p.y, bottom);
        EXPECT_LT(p.y, top);
        meanX += p.x;
        meanY += p.y;
        ++n;
      }
      ASSERT_GT(n, 3);
      meanX /= static_cast<float>(n);
      meanY /= static_cast<float>(n);
      // The pile leans the way the phone tilts.
      if (tilt.x != 0) {
        EXPECT_GT(meanX * tilt.x, 0.25f * (right - left) * 0.5f);
      } else {
        EXPECT_GT(meanY * tilt.y, 0.25f * (top - bottom) * 0.5f);
      }
    }
  }
}

}  // namespace
}  // namespace orb
