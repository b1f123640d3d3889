#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace orb {

/// RGBA pixels painted by code: 8 bits a channel, straight alpha, rows top to bottom.
struct SkinPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The item art of both skin sets, painted deterministically at start-up: every level told
/// apart by colour and by a glyph (skin 0: its number) or a shape (skin 1: corners that grow
/// with the level), crisp 2D sprites and sphere textures whose marks show the tumble.
class Skins {
 public:
  static constexpr int kLevels = 11;
  static constexpr int kSkinCount = 2;

  /// The level's colour in skin `skin`, channels 0 to 1; out-of-range arguments are clamped.
  static Vec3 LevelColour(int skin, int level);
  /// A shaded, outlined orb with the level's mark, `diameterPx` square (at least 8).
  static SkinPixels PaintOrbSprite(int skin, int level, int diameterPx);
  /// An equirectangular albedo map, `width` x `width` / 2, for a lit sphere model; the
  /// level's mark sits upright on the six faces of the inscribed cube, like the pips of a die.
  static SkinPixels PaintSphereTexture(int skin, int level, int width);
  /// A soft white dashed line, for the death-line marker.
  static SkinPixels PaintDashedLine(int width, int height);

  // Shared textures, made once per run and kept for every later scene. A texture is handed out
  // at its final size at once and painted when it is wanted: at once, over the next frames, or
  // only when some later request wants it, so a scene is built quickly and art that no scene
  // shows is never painted.

  /// When a requested texture gets its pixels.
  enum class Paint {
    Now,    ///< before the call returns
    Soon,   ///< by PaintPending(), in request order
    Later,  ///< only once a later request asks for it Now or Soon
  };

  /// Pixels per world unit that 2D sprites are painted for; fixed by the first sprite request.
  static void SetSpritePixelsPerUnit(float pixelsPerUnit);
  /// The 2D sprite of a level: an orb of diameter 2 x `radius` world units plus one pixel of
  /// margin on each side (see SpriteWorldSize). The same texture for every request.
  static TexturePtr OrbSprite(int skin, int level, float radius, Paint when);
  /// World size of the quad that shows OrbSprite(skin, level, radius) at its painted scale.
  static float SpriteWorldSize(float radius);
  /// The sphere model texture of a level; the same texture for every request.
  static TexturePtr SphereTexture(int skin, int level, Paint when);
  /// The dashed death-line texture, 540 x 8 pixels, painted at once.
  static TexturePtr DashedLine();
  /// A soft vertical gradient for the backdrop, painted at once.
  static TexturePtr Backdrop();
  /// Paints textures wanted Soon, oldest request first, row by row until about `budgetPixels`
  /// pixels have been painted; a texture shows its pixels once it is complete. Returns whether
  /// any is still wanted.
  static bool PaintPending(long budgetPixels);
};

}  // namespace orb
