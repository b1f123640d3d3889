#pragma once
#include "content/SkinArt.h"
#include "content/TexturePainter.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace orb {

/// The item art's textures of both skin sets, one per skin and level, made once per run and kept
/// for every later scene: crisp 2D sprites and sphere textures (SkinArt.h paints them), the
/// death-line dash and the backdrop. A texture is handed out at its final size at once and
/// painted when it is wanted (TexturePainter.h).
class Skins {
 public:
  static constexpr int kLevels = skin_art::kLevels;
  static constexpr int kSkinCount = skin_art::kSkinCount;
  /// When a requested texture gets its pixels.
  using Paint = TexturePainter::When;

  /// The level's colour in skin `skin`, channels 0 to 1; out-of-range arguments are clamped.
  static Vec3 LevelColour(int skin, int level) { return skin_art::LevelColour(skin, level); }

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
  /// The drop guide's ring, 128 x 128 pixels, painted at once.
  static TexturePtr GuideRing();
  /// A soft vertical gradient for the backdrop, painted at once.
  static TexturePtr Backdrop();
};

}  // namespace orb
