/*
 * Draws small scenes, reads the pixels back and compares them with positions and colours worked
 * out by hand. Each fixture test gets its own offscreen display, engine and camera: it changes
 * objects in the engine, calls Draw to refresh the stored frame, then looks at single pixels. The
 * window tests open a display of their own and are skipped where the machine's video setup does
 * not allow the check. Others cover saving a frame as a PNG, how failures are reported, and
 * leaving a window alone while its picture stays the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Display.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"

namespace orb {
namespace {

// A 200x200 offscreen frame through a size-5 camera: 20 pixels per world unit, the world origin
// at pixel (100, 100).
class DrawTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 200;
  // A fatal failure here keeps the test body from running, so the tests may use display and camera
  // without checking them.
  void SetUp() override {
    display = Display::OpenOffscreen(kSize, kSize);
    ASSERT_NE(display, nullptr);
    GameObject& cam = engine.CreateObject("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    camera->backgroundColor = Color{0, 0, 0.5f, 1};
  }

  // Reads back a full kSize square, so a test that resizes the display must bring it back to that
  // size before calling this. It returns void because ASSERT_TRUE needs that.
  void Draw() {
    display->DrawFrame(engine);
    ASSERT_TRUE(display->ReadPixels(0, 0, kSize, kSize, frame));
  }
  // Top-left origin pixel.
  Rgba8 At(int x, int y) const {
    // Four bytes per pixel, rows without padding: pixel (2, 1) starts at byte (200 + 2) * 4 = 808.
    // There is no range check, so x and y must be in 0..199 and Draw must have filled the frame.
    const std::uint8_t* p = &frame[(static_cast<size_t>(y) * kSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  Rgba8 Background() const { return Rgba8::From(camera->backgroundColor); }
  // The weights add up to 10, so white gives 2550 and a difference of 300 is 30 grey levels out of
  // 255.
  static int Luma(Rgba8 c) { return c.r * 3 + c.g * 6 + c.b; }
  // Alpha is left out; the three colour differences together must stay under 12, which leaves room
  // for rounding.
  static bool Close(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; }

  // The sprite is 2 world units wide and high, 40 pixels on the screen, until a test sets another
  // size.
  SpriteRenderer& Sprite(Vec3 at, Color color, int order = 0) {
    GameObject& o = engine.CreateObject("sprite");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.color = color;
    s.size = {2, 2};
    s.sortingOrder = order;
    return s;
  }

  // Declared before display, so the display is destroyed first, while the engine still exists.
  Engine engine;
  std::unique_ptr<Display> display;
  Camera* camera = nullptr;
  std::vector<std::uint8_t> frame;
};

TEST_F(DrawTest, SphereCoversItsScreenCircleAndItsPatternTurnsWithTheObject) {
  // Eight vertical stripes around the sphere, red and green in turn: a 45 degree turn about y
  // swaps the colour under every pixel.
  auto stripes = Texture::Make(64, 32, [](int x, int) { return (x / 8) % 2 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}; });
  GameObject& o = engine.CreateObject("orb");
  auto& sphere = o.AddComponent<SphereModel>();
  sphere.texture = stripes;
  sphere.radius = 1;
  o.transform().SetLocalScale({2, 2, 2});  // 2 world units = 40 pixels
  Draw();

  std::vector<Rgba8> before;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Measured from the pixel's centre. The sphere's edge is at 40 pixels; the ring from 36 to
      // 44 is not checked, as pixels there may be partly covered.
      float d = std::hypot(x + 0.5f - 100.f, y + 0.5f - 100.f);
      if (d < 36) {
        EXPECT_FALSE(Close(At(x, y), Background())) << x << "," << y;
      }
      if (d > 44) {
        ASSERT_TRUE(Close(At(x, y), Background())) << x << "," << y;
      }
      if (d < 30) before.push_back(At(x, y));
    }

  // The texture is 64 texels around and a stripe is 8, so one stripe spans 360 / 8 = 45 degrees.
  o.transform().SetRotation(Quat::Euler(0, 45, 0));
  Draw();
  size_t changed = 0, i = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (std::hypot(x + 0.5f - 100.f, y + 0.5f - 100.f) < 30) {
        // Same scan order and same limit of 30 as when before was filled, so i names the same
        // pixel. Comparing which channel leads, not exact values, keeps the shading out of it.
        Rgba8 now = At(x, y);
        // Red became green or back: the dominant channel flipped.
        if ((now.r > now.g) != (before[i].r > before[i].g)) ++changed;
        ++i;
      }
  // Seven tenths, not all, because pixels close to a stripe's edge need not flip.
  EXPECT_GT(changed, before.size() * 7 / 10);
}

TEST_F(DrawTest, SphereIsLitFromTheUpperLeftAndShadedOnTheLowerRight) {
  GameObject& o = engine.CreateObject("orb");
  auto& sphere = o.AddComponent<SphereModel>();
  sphere.radius = 2;
  // Off at first, so that the comparison of the two sides measures the shading alone.
  sphere.highlight = false;
  sphere.color = Color{0.8f, 0.8f, 0.8f, 1};
  Draw();
  // 40 pixel radius: sample halfway out along the diagonals.
  int lit = Luma(At(100 - 20, 100 - 20)), shaded = Luma(At(100 + 20, 100 + 20)), centre = Luma(At(100, 100));
  EXPECT_GT(lit, shaded + 300);
  EXPECT_GT(centre, shaded);

  // The highlight adds light on top of the lit side.
  sphere.highlight = true;
  Draw();
  EXPECT_GT(Luma(At(100 - 12, 100 - 15)), lit);
}

TEST_F(DrawTest, SortingOrderComesFirstThenTheFartherDrawsFirst) {
  struct Case {
    int orderA;
    float zA;
    int orderB;
    float zB;
    bool aOnTop;
  } cases[] = {
      {0, 0, 0, 1, true},    // b is farther
      {0, 1, 0, 0, false},   // a is farther
      {1, 5, 0, 0, true},    // a's order wins over its depth
      {0, -5, 1, 5, false},  // b's order wins
  };
  for (const Case& c : cases) {
    SpriteRenderer& a = Sprite({0, 0, c.zA}, {1, 0, 0, 1}, c.orderA);
    SpriteRenderer& b = Sprite({0.5f, 0, c.zB}, {0, 1, 0, 1}, c.orderB);
    Draw();
    // Sprite a covers x 80 to 120 and b covers 90 to 130, so pixel 105 lies under both and shows
    // the colour of the one drawn last.
    Rgba8 overlap = At(105, 100);
    EXPECT_EQ(overlap.r > overlap.g, c.aOnTop) << c.orderA << " " << c.zA << " / " << c.orderB << " " << c.zB;
    engine.Destroy(a.gameObject());
    engine.Destroy(b.gameObject());
    // Carries out both destructions, so the next case starts with an empty scene.
    engine.Frame(1.f / 60);
  }
}

TEST_F(DrawTest, OnlyAliveActiveDrawablesAreDrawnAndSpritesTurnWithTheirObject) {
  SpriteRenderer& s = Sprite({0, 0, 0}, {1, 1, 1, 1});
  s.size = {4, 0.5f};  // a bar 80 x 10 pixels
  Draw();
  // The bar reaches from x 60 to 140 but only from y 95 to 105: 35 pixels to the side is on it, 35
  // up is off it. The quarter turn below swaps the two.
  EXPECT_FALSE(Close(At(100 + 35, 100), Background()));
  EXPECT_TRUE(Close(At(100, 100 - 35), Background()));

  s.transform().SetRotation(Quat::Euler(0, 0, 90));
  Draw();
  EXPECT_TRUE(Close(At(100 + 35, 100), Background()));
  EXPECT_FALSE(Close(At(100, 100 - 35), Background()));

  s.gameObject().SetActive(false);
  Draw();
  EXPECT_TRUE(Close(At(100, 100), Background()));
  s.gameObject().SetActive(true);
  engine.Destroy(s.gameObject());
  Draw();  // destroyed but not yet carried out: already hidden
  EXPECT_TRUE(Close(At(100, 100), Background()));
  engine.Frame(1.f / 60);
  // Hiding is not enough: once the destruction is carried out the renderer must have let go of the
  // sprite as well.
  EXPECT_EQ(engine.System<WorldRenderer>().drawableCount(), 0u);
}

// The display leaves clearing to a world layer that clears itself; once the camera is gone
// it clears again, else the last background would stay on the offscreen surface.
TEST_F(DrawTest, WithoutACameraTheFrameIsClearedToBlack) {
  camera->backgroundColor = Color{1, 0, 0, 1};
  Draw();
  EXPECT_EQ(At(3, 3), (Rgba8{255, 0, 0, 255}));
  camera->gameObject().SetActive(false);
  Draw();
  EXPECT_EQ(At(3, 3), (Rgba8{0, 0, 0, 255}));
  camera->gameObject().SetActive(true);
  camera->backgroundColor = Color{0, 1, 0, 1};
  Draw();
  EXPECT_EQ(At(3, 3), (Rgba8{0, 255, 0, 255}));
}

TEST_F(DrawTest, TextureIsUploadedAgainForANewRenderer) {
  auto tex = Texture::Make(4, 4, [](int, int) { return Color{1, 0.5f, 0, 1}; });
  SpriteRenderer& s = Sprite({0, 0, 0}, {1, 1, 1, 1});
  s.sprite = tex;
  Draw();
  EXPECT_TRUE(Close(At(100, 100), Rgba8::From({1, 0.5f, 0, 1})));
  // A new renderer after the old one is gone (it may well get the old one's address), then a
  // resize, which replaces the renderer again.
  display.reset();
  // The engine and the texture live on from the first display, so whatever the texture remembers
  // of its earlier upload must not be taken as valid here.
  display = Display::OpenOffscreen(kSize, kSize);
  Draw();
  EXPECT_TRUE(Close(At(100, 100), Rgba8::From({1, 0.5f, 0, 1})));
  display->Resize(kSize, kSize / 2);
  // Back to the full size, which Draw reads.
  display->Resize(kSize, kSize);
  Draw();
  EXPECT_TRUE(Close(At(100, 100), Rgba8::From({1, 0.5f, 0, 1})));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {0, 0, 1, 1});
  // The texture object is the same and already uploaded; its changed pixels must still reach the
  // screen.
  Draw();
  EXPECT_TRUE(Close(At(100, 100), Rgba8::From({0, 0, 1, 1})));
}

std::uint32_t BigEndian(const std::string& bytes, size_t at) {
  std::uint32_t v = 0;
  // The cast matters where char is signed: a byte of 0x89 would otherwise widen with its sign and
  // set the higher bits. The bytes 0, 0, 0, 120 give 120. The caller makes sure that four bytes
  // follow at.
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

TEST_F(DrawTest, ScreenshotIsAPngOfTheFrameSize) {
  display->Resize(120, 80);
  Sprite({0, 0, 0}, {1, 1, 1, 1});
  display->DrawFrame(engine);
  std::string path = ::testing::TempDir() + "orb_render_shot.png";
  // A file left by an earlier run must not pass for the new one.
  std::remove(path.c_str());
  ASSERT_TRUE(display->SaveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A PNG starts with an 8-byte signature, then the header chunk's length and its name at byte 12,
  // the width at 16 and the height at 20, so the checks read up to byte 23.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(bytes, 16), 120u);
  EXPECT_EQ(BigEndian(bytes, 20), 80u);
  // Drawing a frame also tells the engine the display's size.
  EXPECT_EQ(engine.screenWidth(), 120);
  std::remove(path.c_str());

  EXPECT_FALSE(display->SaveScreenshot("/nonexistent-folder/shot.png"));
}

// Failures come back with the system's reason, and a user's own "NAME.png.tmp" beside the
// target is never touched: the temporary file has a name of its own.
TEST_F(DrawTest, AScreenshotThatCannotBeSavedSaysWhyAndLeavesOtherFilesAlone) {
  display->DrawFrame(engine);
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "orb-shot-test";
  // Leftovers of an earlier run would spoil the exact listing at the end.
  std::filesystem::remove_all(dir);
  // A folder that bears the name of a picture, so saving to that path has to fail; the call
  // creates dir itself too.
  std::filesystem::create_directories(dir / "folder.png");
  const std::string userTemp = (dir / "mine.png.tmp").string();
  std::ofstream(userTemp) << "the user's own file";

  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/nonexistent-folder/shot.png", "No such file or directory"},
      {(dir / "folder.png").string(), "Is a directory"},
      {(dir / (std::string(300, 'n') + ".png")).string(), "File name too long"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(display->SaveScreenshot(c.path, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  std::string reason;
  ASSERT_TRUE(display->SaveScreenshot((dir / "mine.png").string(), &reason)) << reason;
  std::ifstream in(userTemp);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the user's own file");
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order.
  std::sort(names.begin(), names.end());
  // An exact list, so a temporary file left behind by the failed saves or the good one would show
  // up.
  EXPECT_EQ(names, (std::vector<std::string>{"folder.png", "mine.png", "mine.png.tmp"}));
  std::filesystem::remove_all(dir);
}

// A window's presented frame is read back by drawing it again into a texture. Under the dummy
// video driver the window gets the software renderer.
TEST(DisplayWindowTest, WindowFrameCanBeReadBackAfterPresenting) {
  std::string error;
  auto window = Display::OpenWindow(160, 120, false, &error);
  if (!window) GTEST_SKIP() << "no video driver here: " << error;
  Engine engine;
  GameObject& cam = engine.CreateObject("camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>().backgroundColor = Color{0, 0, 1, 1};
  GameObject& o = engine.CreateObject("sprite");
  auto& sprite = o.AddComponent<SpriteRenderer>();
  sprite.color = Color{1, 1, 0, 1};
  window->DrawFrame(engine);
  EXPECT_EQ(engine.screenWidth(), window->width());
  std::vector<std::uint8_t> centre, corner;
  // Uses the window's own size, which need not be the 160x120 asked for.
  ASSERT_TRUE(window->ReadPixels(window->width() / 2, window->height() / 2, 1, 1, centre));
  ASSERT_TRUE(window->ReadPixels(0, 0, 1, 1, corner));
  EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 0, 255}), centre);
  EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255, 255}), corner);
}

// A window is left showing its last frame while no layer's picture changes; any change, a
// moving effect or a window event draws again.
TEST(DisplayWindowTest, AFrameOfTheSamePictureIsNotDrawnAgain) {
  std::string error;
  auto window = Display::OpenWindow(160, 120, false, &error);
  if (!window) GTEST_SKIP() << "no video driver here: " << error;
  Engine engine;
  GameObject& cam = engine.CreateObject("camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<Camera>();
  GameObject& o = engine.CreateObject("orb");
  auto& orb = o.AddComponent<SphereModel>();
  GameObject& s = engine.CreateObject("sprite");
  auto& sprite = s.AddComponent<SpriteRenderer>();
  sprite.size = {1, 1};
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().StretchToParent();
  GameObject& l = engine.CreateObject("label", &canvas.transform());
  l.AddComponent<RectTransform>().StretchToParent();
  auto& label = l.AddComponent<Text>();
  label.text = "12";
  GameObject& b = engine.CreateObject("burst");
  auto& burst = b.AddComponent<ParticleBurst>();
  engine.Frame(1.f / 60);
  // A flying burst would make every frame count as changed, so it is stopped before the first
  // frame is drawn.
  burst.Stop();

  long long left = 0;
  // The counter goes up when a frame is skipped, so an unchanged counter means that the frame was
  // drawn. left is brought up to date each time, so each call judges only its own frame.
  auto drawn = [&](const char* what) {
    window->DrawFrame(engine);
    bool wasDrawn = window->framesLeftAsTheyWere() == left;
    left = window->framesLeftAsTheyWere();
    return ::testing::AssertionResult(wasDrawn) << what;
  };
  EXPECT_TRUE(drawn("the first frame"));
  EXPECT_FALSE(drawn("nothing changed"));
  EXPECT_FALSE(drawn("nothing changed, again"));
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"the label's text", [&] { label.text = "13"; }},
      {"the label's colour", [&] { label.color = Color{1, 0, 0, 1}; }},
      {"the orb moved", [&] { o.transform().SetPosition({0.5f, 0, 0}); }},
      {"the orb turned", [&] { o.transform().SetRotation(Quat::Euler(0, 90, 0)); }},
      {"the orb's colour", [&] { orb.color = Color{0, 1, 0, 1}; }},
      {"the sprite's colour", [&] { sprite.color = Color{0, 0, 1, 1}; }},
      {"the sprite hidden", [&] { s.SetActive(false); }},
      {"the background", [&] { camera.backgroundColor = Color{0.3f, 0, 0, 1}; }},
      {"the window asked to redraw", [&] { window->RedrawNext(); }},
      {"the window resized", [&] { window->Resize(200, 150); }},
  };
  // The changes pile up in this order: the sprite's colour has to come before the sprite is
  // hidden, as it could not be seen afterwards. The second call proves that one change costs one
  // drawn frame and no more.
  for (Change& c : changes) {
    c.apply();
    EXPECT_TRUE(drawn(c.what));
    EXPECT_FALSE(drawn(c.what)) << "then left as it was";
  }
  burst.Play();
  engine.Frame(1.f / 60);
  EXPECT_TRUE(drawn("particles fly"));
  // Nothing is set by hand between these two frames; the moving particles alone must cause the
  // drawing.
  engine.Frame(1.f / 60);
  EXPECT_TRUE(drawn("particles fly on"));
}

TEST(DisplayWindowTest, NoVideoDriverGivesNoWindowAndAOneLineReason) {
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  // Copied before setenv, which may invalidate the text that getenv returned. Afterwards saved
  // only tells whether the variable was set at all.
  std::string restore = saved ? saved : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  auto window = Display::OpenWindow(160, 120, false, &error);
  // Put back before any check or skip can leave the test, so later tests see the environment they
  // expect.
  if (saved)
    setenv("SDL_VIDEODRIVER", restore.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  if (window) GTEST_SKIP() << "video was already running in this process";
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace orb
