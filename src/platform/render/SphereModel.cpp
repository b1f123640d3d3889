#include "platform/render/SphereModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/internal/SphereTriangles.h"

namespace orb {
namespace {

// How far the rim of an orb may turn, in pixels, before its kept triangles are made again: a
// pile that creeps (every orb of it turning a hundredth of a pixel a frame) is then rebuilt a
// few orbs a frame instead of all of them.
constexpr float kTurnTolerancePixels = 0.25f;

bool Uniform(Vec3 s, float ppuX, float ppuY) {
  auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f * std::fabs(b); };
  return s.x > 0 && near(s.y, s.x) && near(s.z, s.x) && near(ppuX, ppuY);
}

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

bool SphereModel::AddWhole(const ViewProjection& view, GeometryBuffer& out) const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale() * radius;
  if (!Uniform(s, view.pixelsPerUnitX, view.pixelsPerUnitY)) return false;
  DrawSphere sphere;
  sphere.texture = texture.get();
  sphere.centre = view.ToPixels(t.position());
  sphere.pixelRadius = s.x * view.pixelsPerUnitX;
  sphere.turn = (t.rotation().Inverse() * view.rotation).Normalized();
  sphere.tint = color;
  sphere.highlight = highlight;
  sphere.outline = outline;
  out.AddSphere(sphere);
  PictureHash key;
  key.AddBytes(&sphere.centre, sizeof sphere.centre);
  key.Add(sphere.pixelRadius);
  key.AddBytes(&sphere.turn, sizeof sphere.turn);
  key.AddBytes(&sphere.tint, sizeof sphere.tint);
  key.Add(std::uint64_t{highlight} << 1 | std::uint64_t{outline});
  key.Add(texture ? texture->id() : 0);
  key.Add(texture ? texture->version() : 0);
  key_ = key.Get();
  return true;
}

void SphereModel::BuildGeometry(const ViewProjection& view, GeometryBuffer& out) const {
  if (view.drawsSpheres && AddWhole(view, out)) return;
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
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f) return;
  render_internal::SpherePose pose;
  pose.centre = view.ToPixels(t.position());
  pose.pixelRadius = std::max(std::fabs(s.x) * view.pixelsPerUnitX, std::fabs(s.y) * view.pixelsPerUnitY);
  // Everything per vertex is a 3x3 product: unit normal -> pixel offset and -> camera-space normal.
  Vec3 world[3] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
  Vec3 turn[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    pose.pixelAxes[i] = {Vec3::Dot(world[i], view.right) * view.pixelsPerUnitX,
                         -Vec3::Dot(world[i], view.up) * view.pixelsPerUnitY};
    pose.cameraAxes[i] = {Vec3::Dot(turn[i], view.right), Vec3::Dot(turn[i], view.up), Vec3::Dot(turn[i], view.forward)};
  }
  // A triangle faces the camera when its outward normal, carried to the world by the inverse
  // transpose of rotation and scale, points against the camera's forward. With
  // w = S^-1 R^-1 forward that is dot(w, local normal) < 0, exact for any scale, mirroring too.
  Vec3 f = q.Inverse() * view.forward;
  pose.cullAxis = {f.x / s.x, f.y / s.y, f.z / s.z};
  render_internal::AppendSphereTriangles(pose, texture.get(), color, highlight, outline, out);
}

}  // namespace orb
