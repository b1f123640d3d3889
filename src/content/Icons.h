#pragma once
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace orb {

/// The white glyphs of the screens' round buttons.
enum class IconGlyph {
  SpeakerOn,   ///< a speaker with two sound waves
  SpeakerOff,  ///< a speaker with a cross
  Power,       ///< the power sign (quit)
  Play,        ///< a play triangle
};

/// Every glyph's shape lies within |x|, |y| <= kIconGlyphExtent of its -1..1 square (y down);
/// its soft edge reaches half its `aa` further.
inline constexpr float kIconGlyphExtent = 0.64f;
/// How much of the glyph covers point `p` of its square, 0 to 1, with a soft edge `aa` wide:
/// exactly 0 wherever |x| or |y| exceeds kIconGlyphExtent + aa / 2.
float IconGlyphCoverage(IconGlyph glyph, Vec2 p, float aa);

/// A square icon face: a vertical gradient of `face` with the white glyph, `glyphScale` of the
/// square, and its soft shadow; a button's rounded corners make it a disc. A new texture.
TexturePtr IconFace(Color face, IconGlyph glyph, float glyphScale);
/// A white disc holding the glyph in `ink`, on transparent ground. A new texture.
TexturePtr GlyphDisc(Color ink, IconGlyph glyph);
/// A round bomb with a cap, a curled fuse and a spark, on transparent ground; painted once per
/// run, the same texture on every call.
TexturePtr BombIcon();

}  // namespace orb
