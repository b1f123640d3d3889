#pragma once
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

/// A square icon face: a vertical gradient of `face` with the white glyph, `glyphScale` of the
/// square, and its soft shadow; a button's rounded corners make it a disc. A new texture.
TexturePtr IconFace(Color face, IconGlyph glyph, float glyphScale);
/// A white disc holding the glyph in `ink`, on transparent ground. A new texture.
TexturePtr GlyphDisc(Color ink, IconGlyph glyph);
/// A round bomb with a cap, a curled fuse and a spark, on transparent ground; painted once per
/// run, the same texture on every call.
TexturePtr BombIcon();

}  // namespace orb
