#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
}  // namespace orb::ui_internal
