#include "platform/render/internal/SphereTriangles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/internal/BuiltinTextures.h"
#include "platform/render/internal/SphereLook.h"
#include "platform/render/internal/SphereMesh.h"

namespace orb::render_internal {
namespace {

constexpr int kOutlineMinSegments = 12, kOutlineMaxSegments = 36;

// Per-sphere working space: each mesh vertex's slot in the output (-1: unused) and each
// triangle's facing. Drawing runs on the main thread only.
struct Scratch {
  std::vector<int> slot;
  std::vector<unsigned char> front;
};

Scratch& SharedScratch(const SphereMesh& mesh) {
  static Scratch scratch;
  scratch.slot.resize(mesh.normals.size());
  scratch.front.resize(mesh.faceNormals.size());
  return scratch;
}

// The outline ring's shape: directions around the circle, and the triangles of its two bands
// (inner edge to dark middle, dark middle to outer feather), three vertices per direction.
struct Outline {
  std::vector<Vec2> directions;
  std::vector<int> indices;
};

// Enough segments that the ring's chords stay within about a pixel of the circle.
const Outline& SharedOutline(float pixelRadius) {
  static const std::vector<Outline> outlines = [] {
    std::vector<Outline> all;
    for (int n = kOutlineMinSegments; n <= kOutlineMaxSegments; n += 4) {
      Outline o;
      for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        o.directions.push_back({std::cos(a), std::sin(a)});
        int p = i * 3, q = ((i + 1) % n) * 3;
        o.indices.insert(o.indices.end(), {p, q, p + 1, q, q + 1, p + 1, p + 1, q + 1, p + 2, q + 1, q + 2, p + 2});
      }
      all.push_back(std::move(o));
    }
    return all;
  }();
  int n = std::clamp(static_cast<int>(pixelRadius * 0.25f), kOutlineMinSegments, kOutlineMaxSegments);
  return outlines[static_cast<size_t>((n - kOutlineMinSegments) / 4)];
}

}  // namespace

SpherePose PoseOf(const DrawSphere& sphere) {
  SpherePose pose;
  pose.centre = sphere.centre;
  pose.pixelRadius = sphere.pixelRadius;
  Quat back = sphere.turn.Inverse();
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    Vec3 a = back * axes[i];
    pose.cameraAxes[i] = a;
    pose.pixelAxes[i] = {a.x * sphere.pixelRadius, -a.y * sphere.pixelRadius};
  }
  pose.cullAxis = sphere.turn * Vec3{0, 0, 1};
  return pose;
}

void AppendSphereTriangles(const DrawSphere& sphere, GeometryBuffer& out) {
  if (!(sphere.pixelRadius > 0)) return;
  AppendSphereTriangles(PoseOf(sphere), sphere.texture, sphere.tint, sphere.highlight, sphere.outline, out);
}

void AppendSphereTriangles(const SpherePose& pose, const Texture* texture, Color tint, bool highlight, bool outline,
                           GeometryBuffer& out) {
  const Vec2 c = pose.centre;
  const float r = pose.pixelRadius;
  const SphereMesh& mesh = SphereMesh::ForPixelRadius(r);
  const Vec2* px = pose.pixelAxes;
  const Vec3* cam = pose.cameraAxes;
  const Vec3 key = KeyLightDirection();
  const Vec3 fill = FillLightDirection();

  // Culling first, so only the vertices of front triangles are transformed, lit and emitted.
  Scratch& scratch = SharedScratch(mesh);
  std::vector<int>& slot = scratch.slot;
  std::vector<unsigned char>& front = scratch.front;
  std::fill(slot.begin(), slot.end(), -1);
  const int* tri = mesh.triangles.data();
  int faceCount = static_cast<int>(mesh.faceNormals.size()), frontCount = 0;
  for (int t = 0; t < faceCount; ++t) {
    bool isFront = Vec3::Dot(pose.cullAxis, mesh.faceNormals[static_cast<size_t>(t)]) < 0;
    front[static_cast<size_t>(t)] = isFront;
    if (!isFront) continue;
    ++frontCount;
    slot[tri[3 * t]] = slot[tri[3 * t + 1]] = slot[tri[3 * t + 2]] = 0;
  }
  int used = 0;
  for (int& v : slot)
    if (v == 0) v = used++;

  int base = out.Begin(texture);
  DrawVertex* dst = out.AddVertices(used);
  size_t count = mesh.normals.size();
  for (size_t i = 0; i < count; ++i) {
    if (slot[i] < 0) continue;
    Vec3 n = mesh.normals[i];
    Vec3 nv = cam[0] * n.x + cam[1] * n.y + cam[2] * n.z;
    float facing = nv.z < 0 ? -nv.z : 0.f;
    float diffuse = std::max(0.f, Vec3::Dot(nv, key));
    float back = std::max(0.f, Vec3::Dot(nv, fill));
    float light = kSphereAmbient + kSphereKey * diffuse + kSphereFill * back;
    light *= 1.f - kSphereEdgeDarken * (1.f - facing) * (1.f - facing);
    DrawVertex& v = dst[slot[i]];
    v.x = c.x + px[0].x * n.x + px[1].x * n.y + px[2].x * n.z;
    v.y = c.y + px[0].y * n.x + px[1].y * n.y + px[2].y * n.z;
    v.color = Rgba8::From(Color{tint.r * light, tint.g * light, tint.b * light, tint.a});
    v.u = mesh.u[i];
    v.v = mesh.v[i];
  }
  // The front faces of a convex mesh never overlap on screen, so their order does not matter.
  int* idx = out.AddIndices(frontCount * 3);
  for (int t = 0; t < faceCount; ++t) {
    if (!front[static_cast<size_t>(t)]) continue;
    idx[0] = base + slot[tri[3 * t]];
    idx[1] = base + slot[tri[3 * t + 1]];
    idx[2] = base + slot[tri[3 * t + 2]];
    idx += 3;
  }

  // The outline: a thin dark ring on the exact screen circle with a feathered outer edge. It
  // smooths the mesh's faceted silhouette and keeps touching orbs of one colour apart.
  if (outline && r > kOutlineMinRadius) {
    const Outline& ring = SharedOutline(r);
    Rgba8 clear = Rgba8::From(Color{0, 0, 0, 0});
    Rgba8 dark = Rgba8::From(Color{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, kOutlineAlpha * tint.a});
    float radii[3] = {r - kOutlineInner, r - kOutlineDarkest, r + kOutlineFeather};
    // Drawn with the sphere's own texture (a near-black tint makes any texel near black), so
    // ring and sphere share one batch: texture and shader switches cost more than the pixels.
    int o = out.Begin(texture);
    DrawVertex* dv = out.AddVertices(static_cast<int>(ring.directions.size()) * 3);
    for (const Vec2& dir : ring.directions)
      for (int k = 0; k < 3; ++k, ++dv) {
        dv->x = c.x + dir.x * radii[k];
        dv->y = c.y + dir.y * radii[k];
        dv->color = k == 1 ? dark : clear;
        dv->u = 0.5f;
        dv->v = 0.5f;
      }
    int* di = out.AddIndices(static_cast<int>(ring.indices.size()));
    for (int index : ring.indices) *di++ = o + index;
  }

  if (!highlight) return;
  // The spot sits where the view normal equals the half vector; for an orthographic camera that
  // is a fixed offset from the centre, so one screen-aligned quad draws it exactly.
  Vec3 h = HighlightDirection();
  float hx = c.x + h.x * r, hy = c.y - h.y * r, half = kGlossWindow * r;
  Rgba8 glow = Rgba8::From(Color{1, 1, 1, kSphereHighlightStrength * tint.a});
  int g = out.Begin(GlossTexture().get());
  out.AddVertex({hx - half, hy - half, glow, 0, 0});
  out.AddVertex({hx + half, hy - half, glow, 1, 0});
  out.AddVertex({hx + half, hy + half, glow, 1, 1});
  out.AddVertex({hx - half, hy + half, glow, 0, 1});
  out.AddTriangle(g, g + 1, g + 2);
  out.AddTriangle(g, g + 2, g + 3);
}

}  // namespace orb::render_internal
