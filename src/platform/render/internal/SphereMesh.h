#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace orb::render_internal {

/// A unit sphere shared by every sphere model of its detail level: rings from the +y pole down, segments around y,
/// u = 0.5 facing -z (towards an unrotated camera) and growing to the right, v = 0 at the top.
/// The seam and the pole vertices are duplicated so every vertex has one (u, v).
struct SphereMesh {
  int rings = 12, segments = 20;
  std::vector<Vec3> normals;  // also the unit-sphere positions
  std::vector<float> u, v;
  /// Triangles (degenerate pole ones left out), three vertex indices each.
  std::vector<int> triangles;
  /// The outward unit normal of each triangle's plane.
  std::vector<Vec3> faceNormals;

  /// The finest mesh.
  static const SphereMesh& Unit();
  /// A mesh fine enough for a sphere of this radius on screen, in pixels: small orbs take
  /// fewer triangles, which software GL pays for per triangle.
  static const SphereMesh& ForPixelRadius(float pixels);
};

}  // namespace orb::render_internal
