#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Glyphs.h"
#include "content/SkinArt.h"
#include "content/Skins.h"

namespace orb {
namespace {

// The skins' promise: a level reads apart from the levels next to it in the merge chain, by its
// colour (brightness or hue) and, for an eye that cannot tell the colours apart, by its glyph.

float Luma(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

struct Hsv {
  float hueDeg, saturation;
};

Hsv ToHsv(Vec3 c) {
  float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
  float range = hi - lo;
  float hue = 0;
  if (range > 0) {
    if (hi == c.x) hue = std::fmod((c.y - c.z) / range + 6, 6.f);
    else if (hi == c.y) hue = (c.z - c.x) / range + 2;
    else hue = (c.x - c.y) / range + 4;
  }
  return {hue * 60, hi > 0 ? range / hi : 0};
}

float HueDistance(float a, float b) {
  float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// Clearly apart: a brightness step that shows in grey, or a hue step between two colours
// saturated enough for their hue to show.
constexpr float kMinLumaStep = 0.08f;
constexpr float kMinHueStepDeg = 25;
constexpr float kMinSaturationForHue = 0.3f;

TEST(SkinsTest, NeighbouringLevelsDifferClearlyInBrightnessOrHue) {
  for (int skin = 0; skin < Skins::kSkinCount; ++skin)
    for (int level = 0; level + 1 < Skins::kLevels; ++level) {
      Vec3 a = Skins::LevelColour(skin, level), b = Skins::LevelColour(skin, level + 1);
      float lumaStep = std::fabs(Luma(a) - Luma(b));
      Hsv ha = ToHsv(a), hb = ToHsv(b);
      bool hueShows = std::min(ha.saturation, hb.saturation) >= kMinSaturationForHue;
      float hueStep = hueShows ? HueDistance(ha.hueDeg, hb.hueDeg) : 0;
      EXPECT_TRUE(lumaStep >= kMinLumaStep || hueStep >= kMinHueStepDeg)
          << "skin " << skin << " levels " << level << " and " << level + 1 << ": brightness step " << lumaStep
          << ", hue step " << hueStep << " degrees";
    }
}

// Every level of every skin reads on the box: its colour against the box's lightest part (the
// top of its gradient, where the death line is) has a contrast ratio of at least 3:1, the figure
// asked of graphics that must be seen (relative luminance of sRGB, (L1 + 0.05) / (L2 + 0.05)).
double RelativeLuminance(Vec3 c) {
  auto channel = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.x) + 0.7152 * channel(c.y) + 0.0722 * channel(c.z);
}

double Contrast(Vec3 a, Vec3 b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SkinsTest, EveryLevelStandsOutFromTheBoxByAContrastOfThreeToOne) {
  EXPECT_GT(RelativeLuminance(skin_art::BackdropTop()), RelativeLuminance(skin_art::BackdropBottom()));
  for (int skin = 0; skin < Skins::kSkinCount; ++skin)
    for (int level = 0; level < Skins::kLevels; ++level) {
      const double contrast = Contrast(Skins::LevelColour(skin, level), skin_art::BackdropTop());
      EXPECT_GE(contrast, 3.0) << "skin " << skin << " level " << level;
    }
}

// The glyph's ink as a grid of cells over a box wider than any glyph.
std::vector<bool> Ink(int skin, int level) {
  const GlyphField& field = LevelGlyphField(skin, level);
  std::vector<bool> ink;
  for (float y = -0.7f; y <= 0.7f; y += 0.02f)
    for (float x = -1.f; x <= 1.f; x += 0.02f) ink.push_back(field.Sample({x, y}) < 0);
  return ink;
}

// Part of the ink of either glyph that the other lacks: 0 for the same mark, 1 for marks that
// share no cell.
float Apart(const std::vector<bool>& a, const std::vector<bool>& b) {
  int either = 0, one = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    either += a[i] || b[i];
    one += a[i] != b[i];
  }
  return either ? static_cast<float>(one) / either : 0;
}

TEST(SkinsTest, EachLevelsGlyphDiffersFromItsNeighbours) {
  for (int skin = 0; skin < Skins::kSkinCount; ++skin) {
    std::vector<std::vector<bool>> ink;
    for (int level = 0; level < Skins::kLevels; ++level) {
      ink.push_back(Ink(skin, level));
      EXPECT_GT(std::count(ink.back().begin(), ink.back().end(), true), 100)
          << "skin " << skin << " level " << level << " has a visible mark";
    }
    for (int level = 0; level + 1 < Skins::kLevels; ++level) {
      EXPECT_GT(Apart(ink[static_cast<size_t>(level)], ink[static_cast<size_t>(level) + 1]), 0.3f)
          << "skin " << skin << " levels " << level << " and " << level + 1;
    }
  }
}

TEST(SkinsTest, NumberSkinPrintsTheLevelPlusOne) {
  // Digit count shows in the glyph's width: one digit up to level 8, two from level 9 ("10").
  for (int level = 0; level < Skins::kLevels; ++level)
    EXPECT_EQ(LevelGlyph(0, level).width > 1, level >= 9) << "level " << level;
}

}  // namespace
}  // namespace orb
