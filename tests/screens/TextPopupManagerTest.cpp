/*
 * Drives the popup manager in a minimal scene and checks how a label moves, fades, hides and
 * returns to the pool. MakeText takes a hidden label or builds one from the template, and runs the
 * first animation step before it returns; each later engine frame adds another. A label's active
 * flag is the pool's record of whether it is in use, so the tests read the pool's state from it.
 * Frame counts therefore matter throughout: a test that needs a free label has to run enough
 * frames first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/TextPopupManager.h"

namespace orb {
namespace {

// The fixed length of a simulated frame in seconds, which makes the step counts below repeatable.
constexpr float kFrame = 1.f / 60;
const Color kTemplateColour{0.9f, 0.6f, 0.2f, 1.f};

// A camera, an overlay and the manager with one centred label template.
class TextPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterScene("TextPopupTest", [](Engine& e) {
      GameObject& cam = e.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      auto& camera = cam.AddComponent<Camera>();
      GameObject& overlay = e.CreateObject("PopupCanvas");
      auto& canvas = overlay.AddComponent<Canvas>();
      auto& m = e.CreateObject("TextPopupManager").AddComponent<TextPopupManager>();
      m.MainCamera = &camera;
      m.MainCanvas = &canvas;
      auto label = std::make_shared<Prefab>();
      label->name = "Popup";
      // Runs on a fresh root object for each label made. The centred anchor means the positions
      // passed to MakeText are offsets from the canvas centre.
      label->build = [](GameObject& root) {
        root.AddComponent<RectTransform>().AnchorAt({0.5f, 0.5f}, {300, 100});
        root.AddComponent<Text>().color = kTemplateColour;
      };
      m.TextPrefabs.push_back(label);
    });
    engine.LoadSceneNow("TextPopupTest");
    engine.Frame(kFrame);
  }

  TextPopupManager& pm() { return *TextPopupManager::instance.get(); }
  static Vec2 At(const Text& t) { return t.gameObject().GetComponent<RectTransform>()->anchoredPosition; }
  // A finished label is hidden and kept, never removed, so inactive means free for reuse.
  static bool Busy(const Text& t) { return t.gameObject().activeSelf(); }
  int BusyCount() {
    int n = 0;
    for (auto& t : pm().texts) n += Busy(*t) ? 1 : 0;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Enough only for the life time of 0.2 used by most tests, which ends on the twentieth step;
  // longer lives need more frames.
  void FinishAll() { Frames(40); }

  Engine engine;
};

TEST_F(TextPopupTest, RegistersAsTheBoardsPopupLink) {
  // The cast matters: the link holds the PopupLink part of the manager, and pointers have to be
  // compared as that type.
  EXPECT_EQ(ScreenLinks::popups.get(), static_cast<PopupLink*>(&pm()));
  EXPECT_EQ(ScreenLinks::popups.get()->PopupCamera(), pm().MainCamera.get());
  EXPECT_NE(pm().MainCamera.get(), nullptr);
}

TEST_F(TextPopupTest, RisesFiveUnitsAndFadesBySevenPercentPerStepFor19VisibleSteps) {
  pm().MakeText(0, {40, -120}, 0.2f, "+21");
  ASSERT_EQ(pm().texts.size(), 1u);
  Text& label = *pm().texts[0];
  EXPECT_EQ(label.text, "+21");
  EXPECT_EQ(label.gameObject().transform().parent(), &pm().MainCanvas->transform());
  // The first step runs inside MakeText; every later frame makes one more.
  int visible = 0;
  float expectedAlpha = 1;
  // The checks come before the frame because the first step has already happened. On pass 1 the
  // label stands at -115 with alpha 0.93, on pass 19 at -25 with alpha about 0.25. The bound of
  // 100 ends the loop if the label never hides.
  while (Busy(label) && visible < 100) {
    ++visible;
    expectedAlpha *= 0.93f;
    EXPECT_FLOAT_EQ(At(label).x, 40);
    EXPECT_FLOAT_EQ(At(label).y, -120 + 5.f * static_cast<float>(visible));
    EXPECT_NEAR(label.color.a, expectedAlpha, 1e-5f);
    engine.Frame(kFrame);
  }
  EXPECT_EQ(visible, 19);
  // The twentieth step came with the hiding; the label is ready again, opaque, same hue.
  EXPECT_FLOAT_EQ(At(label).y, -120 + 100.f);
  EXPECT_EQ(label.color, kTemplateColour);
}

TEST_F(TextPopupTest, WaitsStandStillAtTimeScaleZero) {
  pm().MakeText(0, {0, 0}, 0.2f, "+3");
  Text& label = *pm().texts[0];
  engine.SetTimeScale(0);
  Frames(30);
  EXPECT_TRUE(Busy(label));
  // Only the step made inside MakeText has moved the label; thirty frames of stopped time add
  // nothing.
  EXPECT_FLOAT_EQ(At(label).y, 5);
  engine.SetTimeScale(1);
  Frames(30);
  EXPECT_FALSE(Busy(label));
}

TEST_F(TextPopupTest, FirstFiveAreNewThenBusyPoolGrowsAndAFinishedPoolReusesTheFirstFree) {
  for (int i = 0; i < 5; ++i) pm().MakeText(0, {0, 0}, 0.2f, "+1");
  ASSERT_EQ(pm().texts.size(), 5u);
  pm().MakeText(0, {0, 0}, 0.2f, "+1");  // all five still animate
  EXPECT_EQ(pm().texts.size(), 6u);
  FinishAll();
  EXPECT_EQ(BusyCount(), 0);

  // All six labels are free now, so the search takes index 0, and the next call, finding that one
  // busy, takes index 1.
  pm().MakeText(0, {10, 20}, 0.2f, "+6");
  EXPECT_EQ(pm().texts.size(), 6u);
  EXPECT_TRUE(Busy(*pm().texts[0]));
  pm().MakeText(0, {0, 0}, 0.2f, "+10");
  EXPECT_EQ(pm().texts.size(), 6u);
  EXPECT_TRUE(Busy(*pm().texts[1]));
  EXPECT_EQ(BusyCount(), 2);
}

// Reuse begins only once five labels are held. With one free label in the pool the second call
// still builds another.
TEST_F(TextPopupTest, BelowFiveANewLabelIsMadeEvenWhenOneIsFree) {
  pm().MakeText(0, {0, 0}, 0.2f, "+1");
  FinishAll();
  pm().MakeText(0, {0, 0}, 0.2f, "+1");
  EXPECT_EQ(pm().texts.size(), 2u);
}

TEST_F(TextPopupTest, AReusedLabelStartsOpaqueInItsOwnHueAtTheNewPosition) {
  // Five labels are needed here, because a smaller pool would answer the last call with a new
  // label instead of a reused one.
  for (int i = 0; i < 5; ++i) pm().MakeText(0, {0, 0}, 0.2f, "+1");
  FinishAll();
  Text& first = *pm().texts[0];
  first.color = Color{0.2f, 0.8f, 0.4f, 1};  // a hue of its own, kept through the reuse
  pm().MakeText(0, {-30, 250}, 0.2f, "+45");
  ASSERT_TRUE(Busy(first));
  EXPECT_EQ(first.text, "+45");
  EXPECT_FLOAT_EQ(At(first).x, -30);
  EXPECT_FLOAT_EQ(At(first).y, 255);
  EXPECT_NEAR(first.color.a, 0.93f, 1e-6f);  // one step from fully opaque
  EXPECT_FLOAT_EQ(first.color.g, 0.8f);
}

TEST_F(TextPopupTest, TwentyFiveBusyLabelsDropFurtherPopups) {
  // The life time of 5 keeps every label busy through all the calls, so none can be reused and the
  // pool has to grow to its limit.
  for (int i = 0; i < 24; ++i) pm().MakeText(0, {0, 0}, 5.f, "+1");
  pm().MakeText(0, {0, 0}, 5.f, "+1");  // 24 labels held: one more is still made
  ASSERT_EQ(pm().texts.size(), 25u);
  ASSERT_EQ(BusyCount(), 25);
  pm().MakeText(0, {0, 0}, 5.f, "+dropped");
  EXPECT_EQ(pm().texts.size(), 25u);
  // A dropped popup must not overwrite the text of a label that is still showing.
  for (auto& t : pm().texts) EXPECT_NE(t->text, "+dropped");
  // Once one is free again the next popup takes it.
  Frames(600);
  // The 600 frames above outlast these labels: if a life of 0.2 takes twenty steps, one per frame,
  // a life of 5 takes about 500.
  pm().MakeText(0, {0, 0}, 0.2f, "+back");
  EXPECT_EQ(pm().texts.size(), 25u);
  EXPECT_EQ(pm().texts[0]->text, "+back");
}

TEST_F(TextPopupTest, LifeTimeZeroStepsOnceAndHidesInTheSameCallNegativeHidesAtOnce) {
  struct Case {
    float lifeTime;
    // Expected climb from the starting height of 7: one step reaches 12, no step leaves it at 7.
    float rise;
  };
  const Case cases[] = {{0.f, 5.f}, {-1.f, 0.f}};
  for (const Case& c : cases) {
    size_t before = pm().texts.size();
    pm().MakeText(0, {7, 7}, c.lifeTime, "+x");
    ASSERT_EQ(pm().texts.size(), before + 1) << c.lifeTime;
    // The pool stays below five here, so each call appends a label and the newest is the last.
    Text& label = *pm().texts.back();
    EXPECT_FALSE(Busy(label)) << c.lifeTime;
    EXPECT_FLOAT_EQ(At(label).y, 7 + c.rise) << c.lifeTime;
    EXPECT_FLOAT_EQ(label.color.a, 1) << c.lifeTime;
  }
}

TEST_F(TextPopupTest, NoTemplateShowsNothing) {
  pm().TextPrefabs.clear();
  pm().MakeText(0, {0, 0}, 0.2f, "+1");
  EXPECT_TRUE(pm().texts.empty());
  // No animation may be left running for a label that was never made.
  EXPECT_EQ(engine.runningTaskCount(), 0u);
}

}  // namespace
}  // namespace orb
