#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/AtlasLayout.h"
#include "platform/render/internal/DrawGeometry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace orb {
namespace {

using render_internal::AtlasCoordinate;
using render_internal::AtlasLayout;
using render_internal::AtlasSlot;

bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
  // With their borders: one pixel on every side.
  return a.x - 1 < b.x + b.w + 1 && b.x - 1 < a.x + a.w + 1 && a.y - 1 < b.y + b.h + 1 && b.y - 1 < a.y + a.h + 1;
}

TEST(AtlasLayoutTest, PlacesImagesWithTheirBordersApartAndInsideUntilFull) {
  AtlasLayout layout(64);
  std::vector<AtlasSlot> placed;
  const int sizes[][2] = {{10, 10}, {30, 5}, {1, 1}, {20, 20}, {62, 3}, {7, 40}, {15, 15}, {25, 9}};
  for (int round = 0; round < 4; ++round)
    for (auto& s : sizes) {
      std::optional<AtlasSlot> slot = layout.Place(s[0], s[1]);
      if (!slot) continue;
      EXPECT_EQ(slot->w, s[0]);
      EXPECT_EQ(slot->h, s[1]);
      EXPECT_GE(slot->x, 1);
      EXPECT_GE(slot->y, 1);
      EXPECT_LE(slot->x + slot->w + 1, 64);
      EXPECT_LE(slot->y + slot->h + 1, 64);
      for (const AtlasSlot& other : placed) EXPECT_FALSE(Overlap(*slot, other));
      placed.push_back(*slot);
    }
  EXPECT_GT(placed.size(), 8u);
  EXPECT_LT(placed.size(), 32u);  // the square filled up
  EXPECT_FALSE(layout.Place(63, 1)) << "63 pixels and two of border do not fit across 64";
  EXPECT_FALSE(layout.Place(0, 5));
  layout.Reset();
  std::optional<AtlasSlot> again = layout.Place(62, 62);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, 1);
  EXPECT_EQ(again->y, 1);
}

TEST(AtlasLayoutTest, TexelCentresOfAnImageLandOnTheCentresOfItsAtlasTexels) {
  const int start = 37, length = 12, atlas = 256;
  for (int i = 0; i < length; ++i) {
    float u = (static_cast<float>(i) + 0.5f) / length;
    EXPECT_FLOAT_EQ(AtlasCoordinate(u, start, length, atlas) * atlas, static_cast<float>(start + i) + 0.5f);
  }
  EXPECT_FLOAT_EQ(AtlasCoordinate(0, start, length, atlas) * atlas, static_cast<float>(start));
  EXPECT_FLOAT_EQ(AtlasCoordinate(1, start, length, atlas) * atlas, static_cast<float>(start + length));
}

// The window's frame drawn by the layers' own GL path, read from the back buffer before it is
// presented, against the same frame drawn by SDL's renderer into a texture (what ReadPixels
// does for a window). Needs a display with GLES2 (Xvfb's software GL does).
class GlesPathTest : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 320;

  void SetUp() override {
    std::string error;
    window = Display::OpenWindow(kW, kH, false, &error);
    if (!window) GTEST_SKIP() << "no video driver here: " << error;
    if (!window->hasOwnGlPath()) GTEST_SKIP() << "the renderer is " << window->driverName() << ", not GLES2";
    GameObject& cam = engine.CreateObject("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = Color{0.1f, 0.1f, 0.25f, 1};
  }

  // Largest difference of any channel of any pixel, and how many pixels differ by more than 2.
  void ExpectSamePicture(const char* what) {
    engine.Frame(1.f / 60);
    window->DrawFrame(engine);  // the read-back below draws this engine again
    int w = window->width(), h = window->height();
    SDL_Renderer* r = window->sdlRenderer();
    RenderContext ctx{r, w, h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    engine.System<WorldRenderer>().Draw(ctx);
    engine.System<UiSystem>().Draw(ctx);
    ASSERT_GT(render_internal::LastDrawCalls(render_internal::AtlasLayer::World), 0) << what;
    std::vector<std::uint8_t> own(static_cast<size_t>(w) * h * 4), sdl;
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, own.data(), w * 4), 0) << SDL_GetError();
    SDL_RenderPresent(r);
    ASSERT_TRUE(window->ReadPixels(0, 0, w, h, sdl));
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < own.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(own[i + c] - sdl[i + c]));
      worst = std::max(worst, d);
      if (d > 2) ++differing;
    }
    EXPECT_LE(differing, own.size() / 4 / 1000) << what << ": worst channel difference " << worst;
  }

  SpriteRenderer& Sprite(Vec3 at, Vec2 size, Color color, TexturePtr texture = nullptr) {
    GameObject& o = engine.CreateObject("sprite");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.color = color;
    s.size = size;
    s.sprite = std::move(texture);
    return s;
  }

  static TexturePtr Checker(int w, int h, Color a, Color b) {
    return Texture::Make(w, h, [=](int x, int y) { return ((x / 4 + y / 4) % 2) ? a : b; });
  }

  Engine engine;
  std::unique_ptr<Display> window;
};

TEST_F(GlesPathTest, OrbsSpritesParticlesAndOverlayLookAsSdlDrawsThem) {
  GameObject* firstOrb = nullptr;
  for (int i = 0; i < 12; ++i) {
    GameObject& o = engine.CreateObject("orb");
    if (!firstOrb) firstOrb = &o;
    o.transform().SetPosition({-1.6f + 1.1f * static_cast<float>(i % 4), -2.5f + 1.3f * static_cast<float>(i / 4), 0});
    o.transform().SetRotation(Quat::Euler(static_cast<float>(i) * 23.f, static_cast<float>(i) * 41.f, 0));
    auto& s = o.AddComponent<SphereModel>();
    s.texture = Checker(32 + 8 * (i % 3), 16 + 8 * (i % 3), Color{1, 0.3f, 0.2f, 1}, Color{0.2f, 0.8f, 1, 1});
    s.radius = 0.45f;
  }
  Sprite({0, -4, 0}, {4.5f, 0.2f}, Color{0.3f, 0.35f, 0.5f, 1});  // untextured, between textured ones
  Sprite({0, 3.5f, 0}, {2, 0.6f}, Color{1, 1, 1, 0.8f}, Checker(700, 40, Color{1, 1, 0, 1}, Color{0, 0, 0, 0}));
  auto glow = Checker(16, 16, Color{0.5f, 0.2f, 0, 1}, Color{0, 0, 0.4f, 1});
  glow->SetBlend(Texture::Blend::Add);
  Sprite({1, 1, 0}, {2, 2}, Color{1, 1, 1, 1}, glow);
  GameObject& burst = engine.CreateObject("burst");
  burst.transform().SetPosition({-1, 1, -1});
  burst.AddComponent<ParticleBurst>();

  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().StretchToParent();
  GameObject& panel = engine.CreateObject("panel", &canvas.transform());
  panel.AddComponent<RectTransform>().AnchorAt({0.5f, 0.15f}, {200, 60});
  auto& image = panel.AddComponent<Image>();
  image.color = Color{0.9f, 0.5f, 0.2f, 0.9f};
  image.cornerRadius = 18;
  image.outlineWidth = 3;
  image.shadowColor = Color{0, 0, 0, 0.4f};
  GameObject& label = engine.CreateObject("label", &panel.transform());
  label.AddComponent<RectTransform>().StretchToParent();
  auto& text = label.AddComponent<Text>();
  text.text = "SCORE 1234";
  text.fontSize = 30;
  text.color = Color{1, 1, 1, 1};
  ExpectSamePicture("first frame");
  text.text = "SCORE 1240";  // a new text texture in the overlay's atlas; the world as it was
  ExpectSamePicture("a changed label");
  firstOrb->transform().SetPosition({0.7f, 0.4f, 0});  // the world anew, the overlay as it was
  ExpectSamePicture("a moved orb");
}

TEST_F(GlesPathTest, MoreTexturesThanTheAtlasHoldsStillDrawAsSdlDrawsThem) {
  // 48 images of 300x300: nine fit the first atlas; it grows, and what does not fit yet is
  // drawn from its own texture.
  for (int i = 0; i < 48; ++i)
    Sprite({-2.2f + 0.6f * static_cast<float>(i % 8), -3.2f + 1.1f * static_cast<float>(i / 8), 0}, {0.55f, 1},
           Color{1, 1, 1, 1},
           Checker(300, 300, Color{static_cast<float>(i) / 48.f, 0.5f, 1.f - static_cast<float>(i) / 48.f, 1}, Color{0, 0, 0, 1}));
  for (int frame = 0; frame < 4; ++frame) ExpectSamePicture(("frame " + std::to_string(frame)).c_str());
}

}  // namespace
}  // namespace orb
