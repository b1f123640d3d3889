#pragma once
#include <string>

namespace orb::render_internal {

// The GL path's two programs. The triangles' attributes take SDL's own numbers (position 0,
// colour 1, texture coordinate 2), so the arrays SDL keeps enabled are the ones they use; the
// spheres' take the numbers after them, so a frame that goes from one program to the other and
// back points no array anew. Eight attributes is what every GLES2 and WebGL has.
inline constexpr unsigned kPositionAttribute = 0, kColorAttribute = 1, kTexCoordAttribute = 2;
inline constexpr unsigned kSpherePlaceAttribute = 3, kSphereTintAttribute = 4, kSphereTurnAttribute = 5,
                          kSphereSlotAttribute = 6, kSphereShapeAttribute = 7;
inline constexpr unsigned kAttributesUsed = 8;

/// Triangles: texel times vertex colour, the same arithmetic as SDL's textured shader.
const char* TriangleVertexShader();
const char* TriangleFragmentShader();
/// Spheres: a quad each, the sphere found per pixel and lit as a sphere model's triangles are
/// (SphereLook.h's numbers put in front as #defines).
const char* SphereVertexShader();
std::string SphereFragmentShader();

}  // namespace orb::render_internal
