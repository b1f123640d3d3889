#include "platform/render/SphereModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
constexpr int kOutlineMinSegments = 12, kOutlineMaxSegments = 36;
// How far the rim of an orb may turn, in pixels, before its kept triangles are made again: a
// pile that creeps (every orb of it turning a hundredth of a pixel a frame) is then rebuilt a
// few orbs a frame instead of all of them.
constexpr float kTurnTolerancePixels = 0.25f;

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

struct Frame3 {
  Vec3 x, y, z;  // images of the unit axes
};

}  // namespace

SphereModel::~SphereModel() {
  entry_.Leave(this);
}

void SphereModel::Awake() {
  entry_.Join(gameObject().engine(), this);
}

void SphereModel::OnDestroy() {
  entry_.Leave(this);
}

bool SphereModel::StillShows(const Built& b, const ViewProjection& view, Quat q, Vec3 s) const {
  auto same = [](Vec3 a, Vec3 c) { return a.x == c.x && a.y == c.y && a.z == c.z; };
  if (!b.valid || !same(b.scale, s) || b.highlight != highlight || b.outline != outline || !same(b.right, view.right) ||
      !same(b.up, view.up) || !same(b.forward, view.forward) || b.pixelsPerUnitX != view.pixelsPerUnitX ||
      b.pixelsPerUnitY != view.pixelsPerUnitY)
    return false;
  if (b.color.r != color.r || b.color.g != color.g || b.color.b != color.b || b.color.a != color.a) return false;
  if (b.texture != (texture ? texture->id() : 0)) return false;  // its pixels do not change the triangles
  // The turn since then: twice the length of the vector part of the relative rotation is its
  // angle (exact for small turns, where acos of the dot product loses it in float).
  Quat d = q * b.rotation.Inverse();
  float half = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.f * half * b.pixelRadius <= kTurnTolerancePixels;
}

void SphereModel::BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const {
  const Transform& t = transform();
  Quat q = t.rotation();
  Vec3 s = t.lossyScale() * radius;
  Vec2 c = view.ToPixels(t.position());
  bool shows = StillShows(built_, view, q, s);
  if (!shows || !built_.kept) {
    // An orb that turned visibly two frames running tumbles: it is built straight into the
    // frame, since keeping its triangles would only cost a copy. The pose is noted either way,
    // so the first frame it holds still keeps them.
    bool tumbling = !shows && rebuiltLastFrame_;
    rebuiltLastFrame_ = !shows;
    ++builds_;
    built_.valid = true;
    built_.centre = c;
    built_.rotation = q;
    built_.scale = s;
    built_.color = color;
    built_.pixelRadius = std::max(std::fabs(s.x) * view.pixelsPerUnitX, std::fabs(s.y) * view.pixelsPerUnitY);
    built_.texture = texture ? texture->id() : 0;
    built_.highlight = highlight;
    built_.outline = outline;
    built_.right = view.right;
    built_.up = view.up;
    built_.forward = view.forward;
    built_.pixelsPerUnitX = view.pixelsPerUnitX;
    built_.pixelsPerUnitY = view.pixelsPerUnitY;
    built_.kept = !tumbling;
    built_.geometry.Clear();
    if (tumbling) {
      Build(view, out);
      PictureHash key;
      key.Add(builds_);
      key_ = key.Get();
      return;
    }
    Build(view, built_.geometry);
  } else {
    rebuiltLastFrame_ = false;
  }
  float dx = c.x - built_.centre.x, dy = c.y - built_.centre.y;
  PictureHash key;
  key.Add(builds_);
  key.Add(dx);
  key.Add(dy);
  key.Add(texture ? texture->version() : 0);
  key_ = key.Get();
  const GeometryBuffer& kept = built_.geometry;
  for (const DrawBatch& b : kept.batches()) {
    int base = out.Begin(b.texture);
    DrawVertex* dst = out.AddVertices(b.vertexCount);
    const DrawVertex* src = kept.vertices().data() + b.firstVertex;
    std::memcpy(dst, src, static_cast<size_t>(b.vertexCount) * sizeof(DrawVertex));
    if (dx != 0 || dy != 0)
      for (int i = 0; i < b.vertexCount; ++i) {
        dst[i].x += dx;
        dst[i].y += dy;
      }
    int* idx = out.AddIndices(b.indexCount);
    const int* from = kept.indices().data() + b.firstIndex;
    if (base == 0)
      std::memcpy(idx, from, static_cast<size_t>(b.indexCount) * sizeof(int));
    else
      for (int i = 0; i < b.indexCount; ++i) idx[i] = from[i] + base;
  }
}

void SphereModel::Build(const ViewProjection& view, GeometryBuffer& out) const {
  const Transform& t = transform();
  Quat q = t.rotation();
  Vec3 s = t.lossyScale() * radius;
  Vec3 centre = t.position();
  Vec2 c = view.ToPixels(centre);
  float r = std::max(std::fabs(s.x) * view.pixelsPerUnitX, std::fabs(s.y) * view.pixelsPerUnitY);
  const SphereMesh& mesh = SphereMesh::ForPixelRadius(r);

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

  // Culling first: a triangle faces the camera when its outward normal, carried to the world by
  // the inverse transpose of rotation and scale, points against the camera's forward. With
  // w = S^-1 R^-1 forward that is dot(w, local normal) < 0, exact for any scale, mirroring too.
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f) return;
  Vec3 f = q.Inverse() * view.forward;
  Vec3 w{f.x / s.x, f.y / s.y, f.z / s.z};
  Scratch& scratch = SharedScratch(mesh);
  std::vector<int>& slot = scratch.slot;
  std::vector<unsigned char>& front = scratch.front;
  std::fill(slot.begin(), slot.end(), -1);
  const int* tri = mesh.triangles.data();
  int faceCount = static_cast<int>(mesh.faceNormals.size()), frontCount = 0;
  for (int t = 0; t < faceCount; ++t) {
    bool isFront = Vec3::Dot(w, mesh.faceNormals[static_cast<size_t>(t)]) < 0;
    front[static_cast<size_t>(t)] = isFront;
    if (!isFront) continue;
    ++frontCount;
    slot[tri[3 * t]] = slot[tri[3 * t + 1]] = slot[tri[3 * t + 2]] = 0;
  }
  int used = 0;
  for (int& v : slot)
    if (v == 0) v = used++;

  // Only the vertices of front triangles are transformed, lit and emitted.
  int base = out.Begin(texture.get());
  DrawVertex* dst = out.AddVertices(used);
  size_t count = mesh.normals.size();
  for (size_t i = 0; i < count; ++i) {
    if (slot[i] < 0) continue;
    Vec3 n = mesh.normals[i];
    Vec3 nv = cam[0] * n.x + cam[1] * n.y + cam[2] * n.z;
    float facing = nv.z < 0 ? -nv.z : 0.f;
    float diffuse = std::max(0.f, Vec3::Dot(nv, key));
    float back = std::max(0.f, Vec3::Dot(nv, fill));
    float light = kAmbient + kKey * diffuse + kFill * back;
    light *= 1.f - kEdgeDarken * (1.f - facing) * (1.f - facing);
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
  if (outline && r > 2.f) {
    const Outline& ring = SharedOutline(r);
    Rgba8 clear = Rgba8::From(Color{0, 0, 0, 0});
    Rgba8 dark = Rgba8::From(Color{0.05f, 0.05f, 0.09f, kOutlineAlpha * tint.a});
    float radii[3] = {r - kOutlineInner, r - 0.25f, r + kOutlineFeather};
    // Drawn with the sphere's own texture (a near-black tint makes any texel near black), so
    // ring and sphere share one batch: texture and shader switches cost more than the pixels.
    int o = out.Begin(texture.get());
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
