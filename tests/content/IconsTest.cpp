#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/Icons.h"

namespace orb {
namespace {

// The faces paint a glyph only inside its extent; a glyph reaching past it would lose that part.
// Every glyph is scanned over its whole square at the softest edges the faces draw it with:
// nothing covers a point past the extent and its soft edge, and each glyph reaches near it (an
// extent far too wide would work the glyph out over the empty face for nothing).
TEST(IconsTest, EveryGlyphLiesWithinItsExtent) {
  for (IconGlyph glyph : {IconGlyph::SpeakerOn, IconGlyph::SpeakerOff, IconGlyph::Power, IconGlyph::Play}) {
    for (float aa : {0.01f, 0.06f}) {
      SCOPED_TRACE(testing::Message() << "glyph " << static_cast<int>(glyph) << ", soft edge " << aa);
      const float reach = kIconGlyphExtent + aa * 0.5f;
      float widest = 0;
      constexpr int kSteps = 400;
      for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
          Vec2 p{-1 + 2.f * i / kSteps, -1 + 2.f * j / kSteps};
          float cover = IconGlyphCoverage(glyph, p, aa);
          if (cover <= 0) continue;
          widest = std::max({widest, std::fabs(p.x), std::fabs(p.y)});
          ASSERT_LE(std::max(std::fabs(p.x), std::fabs(p.y)), reach) << "covered at " << p.x << ", " << p.y;
        }
      EXPECT_GT(widest, 0.45f);
    }
  }
}

// The face under the glyph: a vertical gradient of the face colour, opaque, with the white
// glyph in the middle and nothing of it at the rim.
TEST(IconsTest, AFaceIsAnOpaqueGradientWithTheWhiteGlyphInItsMiddle) {
  TexturePtr face = IconFace(Color{0.2f, 0.4f, 0.8f, 1}, IconGlyph::Power, 0.62f);
  ASSERT_EQ(face->width(), 192);
  int white = 0;
  for (int y = 0; y < face->height(); ++y)
    for (int x = 0; x < face->width(); ++x) {
      Color c = face->GetPixel(x, y);
      ASSERT_NEAR(c.a, 1, 1e-6) << x << ", " << y;
      white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
    }
  EXPECT_GT(white, 500);
  EXPECT_GT(face->GetPixel(4, 4).b, face->GetPixel(4, 187).b) << "lighter at the top";
  EXPECT_LT(face->GetPixel(4, 96).r, 0.5f) << "no glyph at the rim";
}

}  // namespace
}  // namespace orb
