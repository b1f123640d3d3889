#pragma once
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace orb::render_internal {

// How a sphere model looks, shared by its triangles and the GL path's sphere shader. Lighting
// is in camera space (BuiltinTextures.h has the key light): the key light gives the form; a dim
// fill from the lower right keeps the shadow side from going flat; the edge darkens a little so
// neighbouring orbs stay apart.
inline constexpr float kSphereAmbient = 0.34f;
inline constexpr float kSphereKey = 0.78f;
inline constexpr float kSphereFill = 0.16f;
inline constexpr float kSphereEdgeDarken = 0.30f;
inline constexpr float kSphereHighlightStrength = 0.95f;
// The outline ring, in pixels: how far it reaches inside the circle, where it is darkest (just
// inside the rim) and how far it feathers outside; drawn only on spheres over two pixels.
inline constexpr float kOutlineInner = 2.2f;
inline constexpr float kOutlineDarkest = 0.25f;
inline constexpr float kOutlineFeather = 1.2f;
inline constexpr float kOutlineAlpha = 0.55f;
inline constexpr float kOutlineMinRadius = 2.f;
inline constexpr Color kOutlineColor{0.05f, 0.05f, 0.09f, 1};

// The specular spot (BuiltinTextures.h has its direction): a tight hot spot over a softer glow,
// each a power of the cosine between the view normal and the half vector.
inline constexpr float kGlossSharp = 0.85f, kGlossSharpPower = 90.f;
inline constexpr float kGlossSoft = 0.22f, kGlossSoftPower = 14.f;

inline Vec3 FillLightDirection() { return Vec3{0.55f, -0.6f, -0.3f}.Normalized(); }

}  // namespace orb::render_internal
