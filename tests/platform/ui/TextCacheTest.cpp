#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FontFiles.h"
#include "platform/ui/internal/TextCache.h"

namespace orb::ui_internal {
namespace {

TEST(TextCacheTest, ARepeatedTextIsRasterisedOnceAndBoldOrSizeMakeOtherEntries) {
  TextCache cache;
  const TextCache::Entry* a = cache.Get("Score 12", 32, false);
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, a->height);
  EXPECT_GT(a->capHeight, 0);
  EXPECT_LE(a->capHeight, a->ascent);
  EXPECT_EQ(cache.Get("Score 12", 32, false), a);
  const TextCache::Entry* bold = cache.Get("Score 12", 32, true);
  const TextCache::Entry* big = cache.Get("Score 12", 64, false);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_NE(bold, a);
  EXPECT_GT(bold->width, a->width);
  EXPECT_NEAR(big->width, 2 * a->width, a->width * 0.15);
  // The rim of an outline widens the raster by the outline on each side.
  const TextCache::Entry* rim = cache.Get("Score 12", 32, false, 3);
  ASSERT_NE(rim, nullptr);
  EXPECT_NEAR(rim->width, a->width + 6, 2);
  EXPECT_EQ(cache.Get("", 32, false), nullptr);
  EXPECT_EQ(cache.size(), 4u);
}

TEST(TextCacheTest, TextsNotDrawnForAFewSecondsAreDropped) {
  // A live score: a new text every frame for ten seconds keeps only the recent ones.
  TextCache cache;
  for (int frame = 0; frame < 600; ++frame) {
    ASSERT_NE(cache.Get(std::to_string(frame), 24, true), nullptr);
    cache.EndFrame();
  }
  EXPECT_LE(cache.size(), 240u);
  // A text drawn every frame keeps its raster through the sweeps; an idle one loses it.
  std::weak_ptr<Texture> kept = cache.Get("BestScore", 24, false)->texture;
  std::weak_ptr<Texture> idle = cache.Get("Paused", 24, false)->texture;
  for (int frame = 0; frame < 600; ++frame) {
    cache.Get("BestScore", 24, false);
    cache.Get(std::to_string(frame), 24, true);
    cache.EndFrame();
  }
  EXPECT_FALSE(kept.expired());
  EXPECT_TRUE(idle.expired());
}

struct RasterCase {
  const char* text;
  int size;
  bool bold;
  int outline;
  int wrapWidth;
};

// Each raster holds, byte for byte, what SDL_ttf draws converted to RGBA by SDL itself: white,
// the glyphs' coverage in alpha, one line or wrapped, plain, bold or outlined.
TEST(TextCacheTest, ARasterIsSdlTtfsTextAsRgbaBytes) {
  TextCache cache;
  for (const RasterCase& c : {RasterCase{"Wg 07", 40, false, 0, 0}, RasterCase{"BEST 1234", 52, true, 6, 0},
                              RasterCase{"Tap to drop an orb into the box", 30, false, 0, 200}}) {
    SCOPED_TRACE(c.text);
    const TextCache::Entry* entry = cache.Get(c.text, c.size, c.bold, c.outline, c.wrapWidth);
    ASSERT_NE(entry, nullptr);
    TTF_Font* font = TTF_OpenFont(c.bold ? fonts::kBold : fonts::kRegular, c.size);
    ASSERT_NE(font, nullptr);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (c.outline) TTF_SetFontOutline(font, c.outline);
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = c.wrapWidth ? TTF_RenderUTF8_Blended_Wrapped(font, c.text, white, c.wrapWidth)
                                     : TTF_RenderUTF8_Blended(font, c.text, white);
    ASSERT_NE(drawn, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(entry->width, rgba->w);
    ASSERT_EQ(entry->height, rgba->h);
    if (c.wrapWidth) {
      EXPECT_GT(entry->height, 2 * TTF_FontHeight(font) - 2) << "wrapped onto lines";
    }
    const std::vector<std::uint8_t>& pixels = entry->texture->pixels();
    int partial = 0;
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      ASSERT_EQ(std::memcmp(&pixels[static_cast<size_t>(y) * rgba->w * 4], row, static_cast<size_t>(rgba->w) * 4), 0)
          << "row " << y;
      for (int x = 0; x < rgba->w; ++x) partial += row[x * 4 + 3] > 0 && row[x * 4 + 3] < 255;
    }
    EXPECT_GT(partial, 0) << "anti-aliased edges";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(drawn);
    TTF_CloseFont(font);
  }
}

}  // namespace
}  // namespace orb::ui_internal
