#include "platform/render/SphereModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/BuiltinTextures.h"
#include "platform/render/internal/SphereMesh.h"

namespace orb {
namespace {

using render_internal::SphereMesh;

// Lighting, in camera space. The key light gives the form; a dim fill from the lower right keeps
// the shadow side from going flat; the edge darkens a little so neighbouring orbs stay apart.
constexpr float kAmbient = 0.34f;
constexpr float kKey = 0.78f;
constexpr float kFill = 0.16f;
constexpr float kEdgeDarken = 0.30f;
constexpr float kHighlightStrength = 0.95f;
// The outline ring, in pixels: how far it reaches inside the circle and feathers outside it.
constexpr float kOutlineInner = 2.2f;
constexpr float kOutlineFeather = 1.2f;
constexpr float kOutlineAlpha = 0.55f;
constexpr int kOutlineSegments = 48;

const std::vector<Vec2>& UnitCircle() {
  static const std::vector<Vec2> circle = [] {
    std::vector<Vec2> c;
    for (int i = 0; i < kOutlineSegments; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / kOutlineSegments;
      c.push_back({std::cos(a), std::sin(a)});
    }
    return c;
  }();
  return circle;
}

struct Frame3 {
  Vec3 x, y, z;  // images of the unit axes
};

}  // namespace

SphereModel::~SphereModel() {
  if (registeredWith_) registeredWith_->Remove(this);
}

void SphereModel::Awake() {
  if (registeredWith_) return;
  registeredWith_ = &gameObject().engine().System<WorldRenderer>();
  registeredWith_->Add(this);
}

void SphereModel::OnDestroy() {
  if (registeredWith_) registeredWith_->Remove(this);
  registeredWith_ = nullptr;
}

void SphereModel::BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const {
  const SphereMesh& mesh = SphereMesh::Unit();
  const Transform& t = transform();
  Quat q = t.rotation();
  Vec3 s = t.lossyScale() * radius;
  Vec3 centre = t.position();
  Vec2 c = view.ToPixels(centre);

  // Everything per vertex is a 3x3 product: unit normal -> pixel offset and -> camera-space normal.
  Frame3 world{q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
  Frame3 turn{q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  auto toPx = [&](Vec3 a) { return Vec2{Vec3::Dot(a, view.right) * view.pixelsPerUnitX, -Vec3::Dot(a, view.up) * view.pixelsPerUnitY}; };
  auto toCam = [&](Vec3 a) { return Vec3{Vec3::Dot(a, view.right), Vec3::Dot(a, view.up), Vec3::Dot(a, view.forward)}; };
  Vec2 px[3] = {toPx(world.x), toPx(world.y), toPx(world.z)};
  Vec3 cam[3] = {toCam(turn.x), toCam(turn.y), toCam(turn.z)};

  const Vec3 key = render_internal::KeyLightDirection();
  const Vec3 fill = Vec3{0.55f, -0.6f, -0.3f}.Normalized();
  Color tint = color;

  int base = out.Begin(texture.get());
  size_t first = out.vertices().size();
  size_t count = mesh.normals.size();
  for (size_t i = 0; i < count; ++i) {
    Vec3 n = mesh.normals[i];
    float x = c.x + px[0].x * n.x + px[1].x * n.y + px[2].x * n.z;
    float y = c.y + px[0].y * n.x + px[1].y * n.y + px[2].y * n.z;
    Vec3 nv = cam[0] * n.x + cam[1] * n.y + cam[2] * n.z;
    float facing = std::clamp(-nv.z, 0.f, 1.f);
    float diffuse = std::max(0.f, Vec3::Dot(nv, key));
    float back = std::max(0.f, Vec3::Dot(nv, fill));
    float light = kAmbient + kKey * diffuse + kFill * back;
    light *= 1.f - kEdgeDarken * (1.f - facing) * (1.f - facing);
    light = std::min(1.f, light);
    Rgba8 shade = Rgba8::From(Color{tint.r * light, tint.g * light, tint.b * light, tint.a});
    out.AddVertex({x, y, shade, mesh.u[i], mesh.v[i]});
  }

  // Keep the triangles that face the camera: counter-clockwise with y up is clockwise in pixels
  // (y down); a mirroring scale flips the winding. The front faces of a convex mesh never
  // overlap, so their order within the sphere does not matter.
  bool mirrored = s.x * s.y * s.z < 0;
  const DrawVertex* v = out.vertices().data() + first;
  const std::vector<int>& tri = mesh.triangles;
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    const DrawVertex &a = v[tri[i]], &b = v[tri[i + 1]], &d = v[tri[i + 2]];
    float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    if ((cross < 0) != mirrored) out.AddTriangle(base + tri[i], base + tri[i + 1], base + tri[i + 2]);
  }

  // The outline: a thin dark ring on the exact screen circle with a feathered outer edge. It
  // smooths the mesh's faceted silhouette and keeps touching orbs of one colour apart.
  float r = std::max(std::fabs(s.x) * view.pixelsPerUnitX, std::fabs(s.y) * view.pixelsPerUnitY);
  if (outline && r > 2.f) {
    const auto& ring = UnitCircle();
    Rgba8 clear = Rgba8::From(Color{0, 0, 0, 0});
    Rgba8 dark = Rgba8::From(Color{0.05f, 0.05f, 0.09f, kOutlineAlpha * tint.a});
    float radii[3] = {r - kOutlineInner, r - 0.25f, r + kOutlineFeather};
    int o = out.Begin(nullptr);
    for (const Vec2& dir : ring)
      for (int k = 0; k < 3; ++k) out.AddVertex({c.x + dir.x * radii[k], c.y + dir.y * radii[k], k == 1 ? dark : clear, 0, 0});
    int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i) {
      int a = o + i * 3, b = o + ((i + 1) % n) * 3;
      out.AddTriangle(a, b, a + 1);
      out.AddTriangle(b, b + 1, a + 1);
      out.AddTriangle(a + 1, b + 1, a + 2);
      out.AddTriangle(b + 1, b + 2, a + 2);
    }
  }

  if (!highlight) return;
  // The spot sits where the view normal equals the half vector; for an orthographic camera that
  // is a fixed offset from the centre, so one screen-aligned quad draws it exactly.
  Vec3 h = render_internal::HighlightDirection();
  float hx = c.x + h.x * r, hy = c.y - h.y * r, half = render_internal::kGlossWindow * r;
  Rgba8 glow = Rgba8::From(Color{1, 1, 1, kHighlightStrength * tint.a});
  int g = out.Begin(render_internal::GlossTexture().get());
  out.AddVertex({hx - half, hy - half, glow, 0, 0});
  out.AddVertex({hx + half, hy - half, glow, 1, 0});
  out.AddVertex({hx + half, hy + half, glow, 1, 1});
  out.AddVertex({hx - half, hy + half, glow, 0, 1});
  out.AddTriangle(g, g + 1, g + 2);
  out.AddTriangle(g, g + 2, g + 3);
}

}  // namespace orb
