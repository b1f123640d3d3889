/*
 * Checks the toast overlay by its pixels: one frame is drawn while a message is due and one after
 * it has run out. The fixture owns the SDL surface and renderer, and DrawFrame calls the layer
 * directly, so no window is needed. The test finds the pill's bounding box from its dark pixels
 * instead of assuming a place for it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/os/Toast.h"
#include "platform/os/ToastLayer.h"

namespace orb {
namespace {

// Draws into a software renderer over a mid-grey surface and reads the pixels back.
class ToastLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // Toast::Show takes no engine, so a message could outlive one fixture; clearing before and
    // after keeps tests apart.
    Toast::Clear();
  }
  void TearDown() override {
    Toast::Clear();
    // The renderer draws into the surface, so it goes first. TearDown also runs after a failed
    // SetUp, when either may be null.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void DrawFrame() {
    SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
    SDL_RenderClear(renderer);
    RenderContext ctx{renderer, kW, kH};
    engine.System<ToastLayer>().Draw(ctx);
    // Flushes queued draw calls, so that Gray reads finished pixels.
    SDL_RenderPresent(renderer);
  }
  int Gray(int x, int y) const {
    // pitch counts bytes, so the row is found before the cast to 32-bit pixels.
    auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return static_cast<int>(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3);
  }

  static constexpr int kW = 540, kH = 960;
  Engine engine;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(ToastLayerTest, DrawsADarkRoundedPillWithWhiteTextNearTheBottomWhileItLasts) {
  EXPECT_EQ(engine.System<ToastLayer>().LayerOrder(), 900);
  Toast::Show("Copied to clipboard", 2);
  DrawFrame();

  // The box starts inverted: right stays -1 when no dark pixel is found.
  int left = kW, right = -1, top = kH, bottom = -1, white = 0, changedOutside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int g = Gray(x, y);
      if (g < 60) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(right, 0) << "no pill drawn";
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool inside = x >= left && x <= right && y >= top && y <= bottom;
      int g = Gray(x, y);
      if (inside && g > 220) ++white;
      if (!inside && g != 128) ++changedOutside;
    }
  EXPECT_NEAR((left + right) / 2.0, kW / 2.0, 2);
  EXPECT_GT(top, kH * 3 / 4);
  EXPECT_LT(bottom, kH - 40);
  EXPECT_GT(right - left, 3 * (bottom - top));  // a wide pill, not a box around the screen
  EXPECT_LT(right - left, kW);
  EXPECT_GT(white, 100) << "no text inside the pill";
  EXPECT_EQ(changedOutside, 0);
  EXPECT_EQ(Gray(left, top), 128) << "corners are rounded";
  EXPECT_EQ(Gray(right, bottom), 128) << "corners are rounded";

  // 125 frames of 1/60 s make about 2.08 s, just past the 2 s given to Show.
  for (int i = 0; i < 125; ++i) engine.Frame(1.f / 60);
  DrawFrame();
  int changed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) changed += Gray(x, y) != 128;
  EXPECT_EQ(changed, 0) << "an expired toast is not drawn";
}

}  // namespace
}  // namespace orb
