/*
 * Runs the real first scene into the start menu on an offscreen display and checks where things
 * land: widgets, prompts, curtain and falling orbs, all as rectangles in window pixels with y
 * growing downwards. The test parameter is the window size, and a second suite reuses the same
 * fixture under an alias with other sizes. A test first steps the app until the picture has
 * settled, then looks widgets up by name and compares their rectangles with the window, the banner
 * and each other. The engine must have stepped past the first scene before a menu widget can be
 * found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/FirstScene.h"
#include "content/StartMenu.h"
#include "platform/ads/AdLayout.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"
#include "screens/StartManager.h"
#include "support/DataFolderTest.h"
#include "support/GameDriver.h"
#include "support/ScreenSize.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

using Screen = test::ScreenSize;

// The start menu laid out on a phone in both sizes and in a landscape window: everything on
// screen, clear of the banner and of each other. Screenshots of the menu, both prompts and the
// curtain mid-way go to the test's temporary folder for a look.
class StartMenuLayoutTest : public test::DataFolderTest, public ::testing::WithParamInterface<Screen> {
 protected:
  // The order matters: the data folder has to exist before the save file is written into it, and
  // the file has to be there before the menu reads its best score. The single frame at the end
  // runs the first scene, which hands over to the menu, so the tests count their frames from the
  // menu's arrival.
  void SetUp() override {
    DataFolderTest::SetUp();
    AudioSystem::SetSilent(true);
    ASSERT_TRUE(DataFolder::WriteAtomic(DataFolder::Path() + "/JsonData.text", "{\"BestScore\":2048}"));
    Engine::RegisterScene("InitScene", BuildFirstScene);
    Engine::RegisterScene("StartMenu", BuildStartMenu);
    const Screen s = GetParam();
    display = Display::OpenOffscreen(s.width, s.height);
    ASSERT_NE(display, nullptr);
    engine.emplace();
    engine->SetScreenSize(s.width, s.height);
    engine->System<ads::LocalAdNetwork>().SetLoadDelayFrames(1);
    engine->LoadSceneNow("InitScene");
    Step(1);
  }
  // The engine and its scene go first, while the data folder of the base fixture is still in
  // place.
  void TearDown() override {
    engine.reset();
    DataFolderTest::TearDown();
  }

  void Step(int frames) { test::StepApp(*engine, frames); }
  // Takes the first element that has the name, is active in the hierarchy and carries a
  // RectTransform; a hidden namesake is passed over. A missing widget is a non-fatal failure and
  // gives a default rectangle, so the test goes on and reports its other findings too.
  Rect RectOf(const std::string& name) {
    for (GameObject* o : engine->System<UiSystem>().Elements())
      if (o->name() == name && o->activeInHierarchy())
        if (auto* r = o->GetComponent<RectTransform>()) return r->ScreenRect();
    ADD_FAILURE() << name << " is not shown";
    return {};
  }
  // Draws the present state without advancing the app, so taking a picture changes no timing. A
  // failed save ends only this helper, not the calling test.
  void Shot(const std::string& what) {
    display->DrawFrame(*engine);
    std::string path = ::testing::TempDir() + "menu_" + what + "_" + test::Name(GetParam()) + ".png";
    ASSERT_TRUE(display->SaveScreenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
  }

  // Each edge may stick out by half a pixel to absorb rounding: with an outer left edge at 0, an
  // inner edge at -0.4 passes and one at -0.6 does not.
  static bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
  }
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 10
  // and 10 to 20 are clear of each other.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }

  // Declared before the engine and therefore destroyed after it.
  std::unique_ptr<Display> display;
  std::optional<Engine> engine;
};

TEST_P(StartMenuLayoutTest, MenuPromptsAndCurtainFitTheScreen) {
  const Screen s = GetParam();
  const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  // Computed from the window size alone, so the check does not depend on a banner having loaded.
  ads::PixelBox banner = ads::BannerPlacement(ads::AdSize::Banner(), ads::AdPosition::Bottom, s.width, s.height);

  // The curtain mid-way through opening.
  Step(12);
  Shot("curtain");
  Step(90);
  Shot("menu");

  const char* const widgets[] = {"Logo_Emblem", "Logo_Title", "BestScoreChip", "button_Start", "button_Sound",
                                 "button_Quit"};
  // Holds the rectangles of the widgets already checked, at the same indices as their names. Each
  // new one is compared with those before it, so the six widgets give 15 pairs, each tested once.
  std::vector<Rect> rects;
  for (const char* name : widgets) {
    Rect r = RectOf(name);
    EXPECT_TRUE(Inside(r, screen)) << name;
    EXPECT_LT(r.y + r.height, banner.y) << name << " reaches under the banner";
    for (size_t i = 0; i < rects.size(); ++i) EXPECT_FALSE(Overlap(r, rects[i])) << name << " and " << widgets[i];
    rects.push_back(r);
  }
  EXPECT_EQ(StartManager::Instance->text_BestScore->text, "BestScore:  2048");

  // Both prompts: the card on screen, its choices inside it.
  struct PromptParts {
    const char* panel;
    const char* card;
    const char* rate;
    const char* no;
    // A pointer to member lets the table name the prompt's field without an instance; it is
    // resolved against the current StartManager inside the loop.
    Ref<GameObject> StartManager::*field;
  };
  const PromptParts prompts[] = {{"Rate_Menu", "Rate_Menu_Card", "button_Rate", "button_No", &StartManager::Rate_Menu},
                                 {"Rate_Menu_Quit", "Rate_Menu_Quit_Card", "button_Rate_Quit", "button_No_Quit",
                                  &StartManager::Rate_Menu_Quit}};
  for (const PromptParts& p : prompts) {
    GameObject& panel = *((*StartManager::Instance).*p.field).get();
    // Switched on directly instead of through the play and quit counters, so both layouts are
    // checked whatever the preferences hold.
    panel.SetActive(true);
    EXPECT_EQ(RectOf(p.panel), screen) << p.panel << " covers the whole screen";
    Rect card = RectOf(p.card);
    EXPECT_TRUE(Inside(card, screen)) << p.card;
    Rect rate = RectOf(p.rate), no = RectOf(p.no);
    EXPECT_TRUE(Inside(rate, card)) << p.rate;
    EXPECT_TRUE(Inside(no, card)) << p.no;
    EXPECT_FALSE(Overlap(rate, no));
    // Searching backwards from position 0 makes this a test for a prefix: a hit on Rate_Menu or
    // Rate_Menu_Card passes, a hit on button_Start fails.
    EXPECT_EQ(engine->System<UiSystem>().Raycast(RectOf("button_Start").Center())->name().rfind(p.panel, 0), 0u)
        << "the prompt takes the pointer over the menu";
    Shot(p.panel);
    // Closed before the next pass, since an open first prompt could take the second one's pointer
    // hit and show in its screenshot.
    panel.SetActive(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, StartMenuLayoutTest,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1280, 720}),
                         [](const auto& info) { return test::Name(info.param); });

// In every window shape, from a tall phone to a wide, low window: the backdrop fills the whole
// window (no bands of plain colour at the sides), and once the decorative orbs have fallen every
// one of them is in view, none behind the menu's widgets.
using StartMenuBoxTest = StartMenuLayoutTest;

TEST_P(StartMenuBoxTest, TheBackdropFillsTheWindowAndEveryOrbStaysInViewClearOfTheMenu) {
  const Screen s = GetParam();
  const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  // Six seconds at 60 frames a second, for the orbs to fall and settle.
  Step(6 * 60);
  Shot("box");
  std::vector<std::uint8_t> row;
  ASSERT_TRUE(display->ReadPixels(0, 4, s.width, 1, row));
  // Samples every seventh pixel of the strip and compares red, green and blue with the middle
  // pixel. At width 540 the samples run from 0 to 539 and the reference is pixel 270, at byte
  // 1080.
  for (int x = 0; x < s.width; x += 7)
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(row[static_cast<size_t>(x) * 4 + c], row[static_cast<size_t>(s.width / 2) * 4 + c], 3)
          << "the top row at x " << x << " is not the backdrop's";

  std::vector<Rect> menu;
  for (const char* name : {"Logo_Emblem", "Logo_Title", "BestScoreChip", "button_Start", "button_Sound", "button_Quit"})
    menu.push_back(RectOf(name));
  Camera* camera = Camera::main(*engine);
  ASSERT_NE(camera, nullptr);
  GameObject* fruits = StartManager::Instance->Fruits.get();
  ASSERT_NE(fruits, nullptr);
  int orbs = 0;
  for (Transform* child : fruits->transform().children()) {
    const Vec3 c = child->position();
    const float r = child->gameObject().GetComponent<SphereCollider>()->radius();
    // Projects two opposite corners of the square around the sphere, taken at the depth of its
    // centre.
    const Vec3 a = camera->WorldToScreenPoint(c - Vec3{r, r, 0}), b = camera->WorldToScreenPoint(c + Vec3{r, r, 0});
    // Screen points count y from the bottom and widget rectangles from the top, hence the flip. In
    // a window 960 high, b.y = 100 and a.y = 40 give a top edge at 860 and a height of 60.
    const Rect orb{a.x, screen.height - b.y, b.x - a.x, b.y - a.y};
    // (Two pixels of slack: a resting orb sinks a hair into the floor at the view's bottom edge.)
    const Rect view{-2, -2, screen.width + 4, screen.height + 4};
    EXPECT_TRUE(Inside(orb, view)) << child->gameObject().name() << " at " << c.x << ", " << c.y;
    // Tests the orb's bounding square, which is stricter than its circle: a corner touching a
    // widget already fails.
    for (const Rect& widget : menu) EXPECT_FALSE(Overlap(orb, widget)) << child->gameObject().name();
    ++orbs;
  }
  // Without the exact count, an empty container would pass the loop unchecked.
  EXPECT_EQ(orbs, 14);
}

INSTANTIATE_TEST_SUITE_P(Screens, StartMenuBoxTest,
                         ::testing::Values(Screen{540, 960}, Screen{390, 844}, Screen{1280, 720}, Screen{1920, 1080},
                                           Screen{2400, 500}),
                         [](const auto& info) { return test::Name(info.param); });

}  // namespace
}  // namespace orb
