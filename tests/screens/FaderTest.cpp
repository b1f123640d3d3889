#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/Curtain.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "play/ScreenLinks.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"
#include "screens/UIManager.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr const char* kMenu = "FaderTest.Menu";
constexpr const char* kOther = "FaderTest.Other";
constexpr const char* kThird = "FaderTest.Third";
constexpr const char* kPlay = "FaderTest.Play";

// Scenes that hold the authored curtain on a 1080 x 1920 overlay; kPlay also holds a play
// screen controller with only its settings button.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {kMenu, kOther, kThird})
      Engine::RegisterScene(name, [](Engine& e) { AddCurtain(e); });
    Engine::RegisterScene(kPlay, [](Engine& e) {
      GameObject& canvasObject = e.CreateObject("PlayCanvas");
      canvasObject.AddComponent<Canvas>();
      GameObject& setting = e.CreateObject("button_Setting", &canvasObject.transform());
      setting.AddComponent<RectTransform>().AnchorAt({1, 1}, {136, 136});
      setting.AddComponent<Image>();
      auto& button = setting.AddComponent<Button>();
      canvasObject.AddComponent<UIManager>().button_Setting = &button;
      AddCurtain(e);
    });
    engine.SetScreenSize(1080, 1920);
  }

  void Load(const char* scene) { engine.LoadSceneNow(scene); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Runs a frame, then more until the curtain has stopped and its end action has run (at most
  // `limit` in all).
  void Settle(int limit = 600) {
    engine.Frame(kFrame);
    for (int i = 1; i < limit && (blocks().Moving() || blocks().ining || blocks().outing); ++i) engine.Frame(kFrame);
  }

  // The upper block's height after each step of a move under way (the first step has run),
  // up to and including the step that reaches `target`; the lower block mirrors it all along.
  std::vector<float> Path(float target, int limit = 200) {
    std::vector<float> path;
    for (int i = 0; i < limit; ++i) {
      EXPECT_EQ(Down(), (Vec2{-Up().x, -Up().y})) << "step " << i + 1;
      EXPECT_EQ(Up().x, 0) << "step " << i + 1;
      path.push_back(Up().y);
      if (Up().y == target) break;
      engine.Frame(kFrame);
    }
    return path;
  }

  ScreenFader& fader() { return *ScreenFader::instance.get(); }
  BlockFader& blocks() { return *fader().blockFader.get(); }
  Vec2 Up() { return blocks().block_up->anchoredPosition; }
  Vec2 Down() { return blocks().block_down->anchoredPosition; }

  Engine engine;
};

// ---------------------------------------------------------------- opening and closing

TEST_F(FaderTest, SceneStartsCoveredAndOpensAtSixPercentAStepThenJumpsWithin100) {
  Load(kMenu);
  EXPECT_EQ(Up(), (Vec2{0, 0}));
  EXPECT_EQ(Down(), (Vec2{0, 0}));

  engine.Frame(kFrame);  // scene start: the curtain starts opening, its first step at once
  EXPECT_FLOAT_EQ(blocks().yMax(), 961);
  EXPECT_FLOAT_EQ(blocks().yMin(), -961);
  EXPECT_TRUE(blocks().outing);
  EXPECT_FALSE(blocks().ining);

  // One step per frame: 6 % of the remaining distance to 962 (-962 below), until a step ends
  // within 100 of the target, which then puts the block there.
  const std::vector<float> path = Path(962);
  ASSERT_EQ(path.size(), 37u);
  for (auto [step, y] : {std::pair{1, 57.72f}, {2, 111.977f}, {10, 443.852f}, {20, 682.918f}, {36, 858.3f}})
    EXPECT_NEAR(path[step - 1], y, 1e-2f) << "step " << step;
  EXPECT_EQ(Up(), (Vec2{0, 962}));
  EXPECT_EQ(Down(), (Vec2{0, -962}));

  // The end action follows 0.3 s after the lower block left; the blocks stay on, parked.
  Frames(17);
  EXPECT_TRUE(blocks().outing);
  Frames(2);
  EXPECT_FALSE(blocks().outing);
  EXPECT_TRUE(blocks().block_up->gameObject().activeInHierarchy());
  EXPECT_TRUE(blocks().block_down->gameObject().activeInHierarchy());
  EXPECT_EQ(Up(), (Vec2{0, 962}));
}

// A window that grows after the curtain has opened (resized, or full screen) keeps the parked
// blocks just off its new edges.
TEST_F(FaderTest, AnOpenedCurtainStaysOffScreenWhenTheWindowChangesSize) {
  Load(kMenu);
  Settle();
  ASSERT_EQ(Up(), (Vec2{0, 962}));
  for (auto [w, h] : {std::pair{1280, 1024}, std::pair{540, 960}, std::pair{2400, 500}}) {
    engine.SetScreenSize(w, h);
    engine.Frame(kFrame);
    float park = static_cast<float>(fader().blockFader->FaderCanvas->pixelHeight()) * 0.5f + 1;
    EXPECT_EQ(Up(), (Vec2{0, park + 1})) << w << "x" << h;
    EXPECT_EQ(Down(), (Vec2{0, -park - 1})) << w << "x" << h;
  }
  // A closing curtain is left to its own moves.
  int ended = 0;
  blocks().blockFaderIn([&ended] { ++ended; }, 0);
  Vec2 closing = Up();
  engine.SetScreenSize(1080, 1920);
  engine.Frame(kFrame);
  EXPECT_LT(Up().y, closing.y);
}

TEST_F(FaderTest, ClosingStartsJustOffScreenCoversThirtyPercentAStepAndSnapsWithin1) {
  Load(kMenu);
  Settle();
  int ended = 0;
  blocks().blockFaderIn([&ended] { ++ended; }, 0);
  EXPECT_TRUE(blocks().ining);
  EXPECT_FALSE(blocks().outing);

  // The first step ran inside the call: from 961 to 70 % of it, and on until a step ends
  // within 1 of the middle, which then puts the block there.
  const std::vector<float> path = Path(0);
  ASSERT_EQ(path.size(), 20u);
  for (auto [step, y] : {std::pair{1, 672.7f}, {2, 470.89f}, {10, 27.146f}, {19, 1.095f}})
    EXPECT_NEAR(path[step - 1], y, 1e-2f) << "step " << step;
  EXPECT_EQ(Up(), (Vec2{0, 0}));
  EXPECT_EQ(Down(), (Vec2{0, 0}));
  Frames(17);
  EXPECT_EQ(ended, 0);
  Frames(2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(blocks().ining);
}

TEST_F(FaderTest, SnapDistances) {
  Load(kMenu);
  Settle();  // y_max is 961 now, so the opening targets are 962 and -962
  struct Case {
    const char* what;
    bool closing;
    Vec2 start;
    Vec2 afterFirstStep;  // where the block is on return from starting the move
    bool arrivedAtOnce;
  };
  const Case cases[] = {
      {"closing from 0.9: home at once", true, {0, 0.9f}, {0, 0}, true},
      {"closing from exactly 1: home at once", true, {0, 1}, {0, 0}, true},
      {"closing from 1.2: one step lands within 1, then home", true, {0, 1.2f}, {0, 0}, true},
      {"closing from 2: one step to 1.4, then waits", true, {0, 2}, {0, 1.4f}, false},
      {"closing across: 30 % of x too", true, {-10, 0}, {-7, 0}, false},
      {"opening from 92 short: at the target at once", false, {0, 870}, {0, 962}, true},
      {"opening from exactly 100 short: at once", false, {0, 862}, {0, 962}, true},
      {"opening from 112 short: 6 % of it, then waits", false, {0, 850}, {0, 856.72f}, false},
      {"opening across: 15 % of x, 6 % of y", false, {1000, 962}, {850, 962}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& up = *blocks().block_up.get();
    up.anchoredPosition = c.start;
    TaskId id = blocks().StartCoroutine(c.closing ? blocks().I_Block_up_FaderIn() : blocks().I_Block_up_FaderOut());
    EXPECT_NEAR(up.anchoredPosition.x, c.afterFirstStep.x, 1e-3f);
    EXPECT_NEAR(up.anchoredPosition.y, c.afterFirstStep.y, 1e-3f);
    EXPECT_EQ(blocks().IsRunning(id), !c.arrivedAtOnce);
    Settle();
    blocks().StopCoroutine(id);
  }
}

TEST_F(FaderTest, EndDelayIsWaitedAfterTheClosingsOwnPause) {
  Load(kMenu);
  Settle();
  int ended = 0;
  blocks().blockFaderIn([&ended] { ++ended; }, 0.5f);
  Frames(19);
  ASSERT_EQ(Down(), (Vec2{0, 0}));  // arrived on this frame
  Frames(18 + 29);                  // 0.3 s, then not quite 0.5 s
  EXPECT_EQ(ended, 0);
  Frames(2);
  EXPECT_EQ(ended, 1);
}

TEST_F(FaderTest, NewClosingStopsTheOpeningSoItsEndActionNeverRuns) {
  Load(kMenu);
  engine.Frame(kFrame);
  int opened = 0, closed = 0;
  blocks().blockFaderOut([&opened] { ++opened; });
  Frames(10);
  ASSERT_TRUE(blocks().outing);
  blocks().blockFaderIn([&closed] { ++closed; }, 0);
  EXPECT_FALSE(blocks().outing);
  EXPECT_NEAR(Up().y, 961 * 0.7f, 1e-3f);  // restarted from just off screen
  Frames(300);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Up(), (Vec2{0, 0}));
}

// ---------------------------------------------------------------- scene changes

TEST_F(FaderTest, LoadIsReleasedOneTenthOfASecondAfterReachingProgress09) {
  Load(kMenu);
  Settle();
  fader().LoadScene_Async(kOther, 0);
  EXPECT_TRUE(fader().isLoading());

  std::optional<double> readyAt;
  ScreenFader* old = &fader();
  for (int i = 0; i < 200 && engine.activeSceneName() == kMenu; ++i) {
    engine.Frame(kFrame);
    if (engine.activeSceneName() != kMenu) break;
    if (auto load = old->pendingLoad()) {
      ASSERT_EQ(Up(), (Vec2{0, 0})) << "the curtain stays closed while the scene loads";
      EXPECT_FALSE(load->allowSceneActivation && load->progress >= 0.9f);
      if (!readyAt && load->progress >= 0.9f) readyAt = engine.time();
    }
  }
  ASSERT_TRUE(readyAt);
  ASSERT_EQ(engine.activeSceneName(), kOther);
  // The task sees the ready load on the next frame, then waits 0.1 s of game time.
  double waited = engine.time() - *readyAt;
  EXPECT_GE(waited, 0.1 + kFrame - 1e-4);
  EXPECT_LE(waited, 0.1 + 2 * kFrame + 1e-4);

  // The new scene brings its own fader, covered and opening, which takes a request at once.
  EXPECT_NE(ScreenFader::instance.get(), nullptr);
  EXPECT_FALSE(fader().isLoading());
  EXPECT_EQ(Up(), (Vec2{0, 0}));
  Settle();
  fader().LoadScene_Async(kMenu, 0);
  EXPECT_TRUE(fader().isLoading());
}

TEST_F(FaderTest, SecondRequestIsIgnoredWhileOneRuns) {
  // A second request while the curtain closes, and another while the scene loads.
  for (int closingFrames : {3, 30}) {
    SCOPED_TRACE(closingFrames);
    Load(kMenu);
    Settle();
    fader().LoadScene_Async(kOther, 0);
    Frames(closingFrames);
    float before = Up().y;
    fader().LoadScene_Async(kThird, 0);
    EXPECT_EQ(Up().y, before) << "the curtain did not start again";
    for (int i = 0; i < 200 && engine.activeSceneName() == kMenu; ++i) engine.Frame(kFrame);
    EXPECT_EQ(engine.activeSceneName(), kOther);
    Frames(200);
    EXPECT_EQ(engine.activeSceneName(), kOther);
  }
}

TEST_F(FaderTest, BoardReachesTheCurrentScenesFaderThroughItsLink) {
  Load(kMenu);
  ASSERT_EQ(ScreenLinks::fader.get(), static_cast<FaderLink*>(&fader()));
  Settle();
  ScreenLinks::fader.get()->LoadScene_Async(kOther, 0);
  for (int i = 0; i < 200 && engine.activeSceneName() == kMenu; ++i) engine.Frame(kFrame);
  ASSERT_EQ(engine.activeSceneName(), kOther);
  EXPECT_EQ(ScreenLinks::fader.get(), static_cast<FaderLink*>(&fader())) << "the new scene's fader";
}

TEST_F(FaderTest, OpeningEnablesTheSettingsButtonOnlyInThePlayScene) {
  Load(kPlay);
  Button* setting = UIManager::instance->button_Setting.get();
  ASSERT_NE(setting, nullptr);
  engine.Frame(kFrame);
  ASSERT_TRUE(blocks().outing);
  while (blocks().outing) {
    EXPECT_FALSE(setting->interactable) << "disabled until the curtain has opened";
    engine.Frame(kFrame);
  }
  EXPECT_TRUE(setting->interactable);

  // Home: the menu has no play screen; its opening runs to its end and enables nothing.
  setting->interactable = false;
  fader().LoadScene_Async(kMenu, 0);
  for (int i = 0; i < 200 && engine.activeSceneName() == kPlay; ++i) engine.Frame(kFrame);
  ASSERT_EQ(engine.activeSceneName(), kMenu);
  EXPECT_EQ(UIManager::instance.get(), nullptr);
  engine.Frame(kFrame);
  ASSERT_TRUE(blocks().outing);
  Settle();
  EXPECT_FALSE(blocks().outing);
  EXPECT_EQ(Up(), (Vec2{0, 962}));
}

TEST_F(FaderTest, UnknownSceneOpensTheCurtainAgainAndAcceptsTheNextRequest) {
  Load(kMenu);
  Settle();
  fader().LoadScene_Async("FaderTest.NoSuchScene", 0);
  Frames(120);
  EXPECT_EQ(engine.activeSceneName(), kMenu);
  Settle();
  EXPECT_EQ(Up(), (Vec2{0, 962}));
  EXPECT_FALSE(fader().isLoading());
  fader().LoadScene_Async(kOther, 0);
  for (int i = 0; i < 200 && engine.activeSceneName() == kMenu; ++i) engine.Frame(kFrame);
  EXPECT_EQ(engine.activeSceneName(), kOther);
}

}  // namespace
}  // namespace orb
