/*
 * Draws the curtain offscreen and counts the pixels where the scene behind it shows. Each screen
 * size goes through one cycle: covered on load, partly open, parked, closed again. The engine
 * moves the blocks only when a frame is run, and the display draws whatever state they are in, so
 * every count belongs to a known moment.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Curtain.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"
#include "support/ScreenSize.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;
const Rgba8 kScene{255, 0, 255, 255};

using Screen = test::ScreenSize;

// The authored curtain drawn over a scene that is nothing but a magenta camera background: closed
// it must hide every pixel of the scene, parked after opening it must hide none.
class FaderDrawTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    Engine::RegisterScene("FaderDrawTest", [](Engine& e) {
      GameObject& cam = e.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      cam.transform().SetPosition({0, 0, -10});
      cam.AddComponent<Camera>().backgroundColor = kScene.ToColor();
      AddCurtain(e);
    });
    const Screen s = GetParam();
    display = Display::OpenOffscreen(s.width, s.height);
    ASSERT_NE(display, nullptr);
    engine.SetScreenSize(s.width, s.height);
    engine.LoadSceneNow("FaderDrawTest");
  }

  // Pixels of the frame that show the scene beneath the curtain, even faintly (a seam that lets
  // a little magenta through counts).
  long SceneShowing() {
    display->DrawFrame(engine);
    const Screen s = GetParam();
    std::vector<std::uint8_t> rgba;
    // An empty buffer would count as 0, just what a closed curtain should give, so the read itself
    // is checked.
    EXPECT_TRUE(display->ReadPixels(0, 0, s.width, s.height, rgba));
    long n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      // Red and blue must both stand well above green: 40 % magenta over black, (102, 0, 102),
      // counts, while a grey or white pixel does not.
      n += r > 90 && b > 90 && r - g > 60 && b - g > 60;
    }
    return n;
  }
  // Draws nothing itself: it reads the frame that the last SceneShowing() drew, so call that
  // first.
  long ExactScenePixels() {
    const Screen s = GetParam();
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(display->ReadPixels(0, 0, s.width, s.height, rgba));
    long n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      n += rgba[i] == kScene.r && rgba[i + 1] == kScene.g && rgba[i + 2] == kScene.b;
    return n;
  }
  void Shot(const std::string& what) {
    std::string path = ::testing::TempDir() + "curtain_" + what + "_" + test::Name(GetParam()) + ".png";
    ASSERT_TRUE(display->SaveScreenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
  }
  BlockFader& blocks() { return *ScreenFader::instance->blockFader.get(); }
  // The first frame runs unconditionally, since a freshly loaded curtain starts to move only then.
  // ining and outing outlast the movement until the end action has run.
  void RunUntilStill() {
    engine.Frame(kFrame);
    for (int i = 0; i < 600 && (blocks().Moving() || blocks().ining || blocks().outing); ++i) engine.Frame(kFrame);
  }

  std::unique_ptr<Display> display;
  Engine engine;
};

TEST_P(FaderDrawTest, ClosedHidesTheWholeSceneAndParkedHidesNothing) {
  const long all = static_cast<long>(GetParam().width) * GetParam().height;
  EXPECT_EQ(SceneShowing(), 0) << "the scene starts covered";
  Shot("closed");

  // Twelve frames, the first of which starts the opening. At 6 % of the remaining distance a step,
  // the blocks are about 52 % of the way out.
  engine.Frame(kFrame);
  for (int i = 0; i < 11; ++i) engine.Frame(kFrame);
  long midway = SceneShowing();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, all);
  Shot("opening");

  RunUntilStill();
  EXPECT_EQ(SceneShowing(), all) << "parked blocks are out of sight";
  EXPECT_EQ(ExactScenePixels(), all) << "not even a blended edge shows";

  blocks().blockFaderIn(nullptr, 0);
  RunUntilStill();
  EXPECT_EQ(SceneShowing(), 0) << "closed again from off screen";
}

// Portrait, landscape, and an odd size whose half, 270.5 by 480.5, falls between pixels.
INSTANTIATE_TEST_SUITE_P(Screens, FaderDrawTest,
                         ::testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1280, 720}, Screen{541, 961}),
                         [](const auto& info) { return test::Name(info.param); });

}  // namespace
}  // namespace orb
