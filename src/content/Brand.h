#pragma once
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace orb {

/// The brand's colours, shared by the curtain and the start menu.
namespace brand {
/// The curtain's face.
inline const Color kIndigo = Color::FromHex("#2E3486");
/// Outlines around light text on the night-blue backdrop.
inline const Color kNight = Color::FromHex("#1B1F4B");
/// The emblem, the seam and every button that leads on (play, rate).
inline const Color kGold = Color::FromHex("#FFC53D");
/// The emblem's shaded side and glyphs on white.
inline const Color kGoldDeep = Color::FromHex("#E8891C");
/// Text on gold.
inline const Color kInk = Color::FromHex("#4A2E00");
/// Titles and text on dark ground.
inline const Color kText = Color::FromHex("#FFFFFF");
/// Secondary text on dark ground.
inline const Color kMuted = Color::FromHex("#B9C0F0");
}  // namespace brand

/// Which part of the brand emblem a texture holds.
enum class EmblemPart {
  Whole,      ///< the square picture
  TopHalf,    ///< its upper half, for the upper block
  BottomHalf  ///< its lower half, for the lower block
};

/// The brand emblem, a glossy gold orb circled by a ring, painted once per run; the halves are
/// the upper and lower half of the same picture (twice as wide as high), so two of them put
/// edge to edge make the whole. The same texture on every call.
TexturePtr BrandEmblem(EmblemPart part);

}  // namespace orb
