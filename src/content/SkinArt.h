#pragma once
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
/// and its glyph (Glyphs.h); skin 0 is glossy candy, skin 1 banded planets. The row painters
/// fill rows [y0, y1) of an image already sized for them, so a texture can be painted a few rows
/// at a time. Skin and level arguments are clamped.
namespace skin_art {

/// Item levels in a skin set.
inline constexpr int kLevels = 11;
/// Skin sets.
inline constexpr int kSkinCount = 2;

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
