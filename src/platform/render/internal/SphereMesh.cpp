#include "platform/render/internal/SphereMesh.h"

#include <algorithm>
#include <cmath>

namespace orb::render_internal {
namespace {

constexpr float kPi = 3.14159265358979f;

SphereMesh Build(int rings, int segments) {
  SphereMesh m;
  m.rings = rings;
  m.segments = segments;
  int row = segments + 1;
  for (int i = 0; i <= rings; ++i) {
    float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
    bool pole = i == 0 || i == rings;
    for (int j = 0; j <= segments; ++j) {
      // A pole vertex takes the middle of its fan segment so the pole triangle is not sheared.
      // The renderer rejects coordinates past 1, so the unused last pole vertex stays at 1.
      float u = std::min(1.f, (static_cast<float>(j) + (pole ? 0.5f : 0.f)) / static_cast<float>(segments));
      float phi = 2.f * kPi * (u - 0.5f);
      m.normals.push_back({std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)});
      m.u.push_back(u);
      m.v.push_back(static_cast<float>(i) / static_cast<float>(rings));
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      int a = i * row + j, b = a + row, c = a + 1, d = b + 1;
      if (i == 0) {
        m.triangles.insert(m.triangles.end(), {b, d, a});
      } else if (i == rings - 1) {
        m.triangles.insert(m.triangles.end(), {a, b, c});
      } else {
        m.triangles.insert(m.triangles.end(), {a, b, c, b, d, c});
      }
    }
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    Vec3 a = m.normals[m.triangles[t]], b = m.normals[m.triangles[t + 1]], c = m.normals[m.triangles[t + 2]];
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    if (Vec3::Dot(n, a + b + c) < 0) n = -n;
    m.faceNormals.push_back(n);
  }
  return m;
}

}  // namespace

// The finest, 12 rings by 20 segments, keeps the faceted outline within two pixels of the true
// circle for the largest orbs on a phone-sized view, whichever way it is turned; the outline ring
// covers that. Coarser meshes hold the same error on smaller orbs.
const SphereMesh& SphereMesh::Unit() {
  static const SphereMesh mesh = Build(12, 20);
  return mesh;
}

const SphereMesh& SphereMesh::ForPixelRadius(float pixels) {
  static const SphereMesh small = Build(8, 12);
  static const SphereMesh medium = Build(10, 16);
  if (pixels < 40) return small;
  if (pixels < 90) return medium;
  return Unit();
}

}  // namespace orb::render_internal
