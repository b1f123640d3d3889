#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace orb {

/// RGBA pixels painted by code: 8 bits a channel, straight alpha, rows top to bottom.
struct SkinPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The pixels of the item art, painted deterministically: every level told apart by its colour
/// and its glyph (Glyphs.h), each skin set a row of kSkins. The row painters fill rows [y0, y1)
/// of an image already sized for them, so a texture can be painted a few rows at a time. Skin
/// and level arguments are clamped.
namespace skin_art {

/// Item levels in a skin set.
inline constexpr int kLevels = 11;

/// How a skin's orbs are finished: the stripes, seams, gloss and highlight of their surface.
enum class Surface {
  Candy,   ///< glossy hard candy: swirl stripes, pale seams, a bright window
  Planet,  ///< banded planets: soft bands, a dull highlight
};
/// How a skin marks its levels.
enum class GlyphStyle {
  Numbers,  ///< the level's number, 1 to 11
  Shapes,   ///< a shape per level
};
/// One skin set. Neighbouring levels differ clearly in hue or in lightness, every colour stands
/// out from the box's lightest navy by a contrast of 3:1 or more, and the glyph carries the
/// level for every eye.
struct Skin {
  /// The palette: one colour a level, 8 bits a channel.
  std::array<std::array<std::uint8_t, 3>, kLevels> palette;
  Surface surface;
  GlyphStyle glyphs;
};
/// The skin sets, in the order `--skin N` numbers them: a new skin is a new row. The board,
/// the command line's bound and message, and the tests all read its size.
inline constexpr std::array<Skin, 2> kSkins{{
    {{{{250, 95, 100}, {250, 136, 20}, {250, 205, 40}, {140, 205, 50}, {40, 175, 100}, {25, 185, 195},
       {85, 155, 245}, {145, 130, 250}, {200, 110, 235}, {245, 105, 185}, {255, 200, 70}}},
     Surface::Candy,
     GlyphStyle::Numbers},
    {{{{150, 165, 190}, {230, 115, 70}, {225, 185, 115}, {75, 150, 240}, {50, 190, 145}, {170, 125, 240},
       {245, 120, 105}, {120, 205, 230}, {255, 95, 125}, {30, 195, 105}, {255, 175, 45}}},
     Surface::Planet,
     GlyphStyle::Shapes},
}};
/// Skin sets.
inline constexpr int kSkinCount = static_cast<int>(kSkins.size());
/// The row of skin `skin` (clamped).
const Skin& SkinAt(int skin);

/// The level's colour in skin `skin`, channels 0 to 1.
Vec3 LevelColour(int skin, int level);
/// An image of `width` x `height` transparent black pixels.
SkinPixels Blank(int width, int height);
/// Rows of the shaded, outlined orb sprite with the level's glyph; `img` is a square of the
/// sprite's diameter in pixels.
void PaintOrbRows(int skin, int level, SkinPixels& img, int y0, int y1);
/// Rows of the equirectangular sphere texture (twice as wide as high), the level's glyph upright
/// on the six faces of the inscribed cube, like the pips of a die, so every turn of the tumble
/// shows.
void PaintSphereRows(int skin, int level, SkinPixels& img, int y0, int y1);
/// The box's backdrop colours at its top (its lightest) and at its bottom, channels 0 to 1.
Vec3 BackdropTop();
Vec3 BackdropBottom();
/// Rows of the backdrop's soft vertical gradient (any width; the gradient spans the height).
void PaintBackdropRows(SkinPixels& img, int y0, int y1);
/// A soft white dashed line for the death-line marker, at least 2 x 2.
SkinPixels PaintDashedLine(int width, int height);
/// A thin soft white ring touching the edges of a `size` x `size` square, with a faint fill: the
/// drop guide's outline of where the waiting orb would land.
SkinPixels PaintGuideRing(int size);

}  // namespace skin_art
}  // namespace orb
