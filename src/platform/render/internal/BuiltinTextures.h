#pragma once
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace orb::render_internal {

/// The key light of the world, in camera space (x right, y up, z away from the viewer): from the
/// upper left and in front.
Vec3 KeyLightDirection();
/// The half vector between the key light and the viewer; the specular peak's view normal.
Vec3 HighlightDirection();
/// Half-width, in view-normal units, of the window that the gloss texture covers around the peak.
constexpr float kGlossWindow = 0.45f;

/// A round soft-edged white dot for particles (straight alpha).
const TexturePtr& SoftDotTexture();
/// The specular spot of a unit sphere around HighlightDirection(), white with the intensity in
/// alpha. Plain alpha blending, so spot, spheres and outlines share one blend state.
const TexturePtr& GlossTexture();

}  // namespace orb::render_internal
