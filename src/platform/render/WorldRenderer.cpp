/*
 * Turns the registered drawables into one back-to-front triangle buffer for the main camera and
 * passes it to DrawGeometry. When PreparePicture runs before Draw, it builds geometry_ and returns
 * a number for the picture, and Draw then uses that buffer once; a Draw without a matching
 * preparation builds the buffer itself. Drawables and cameras are held as raw pointers, so each
 * has to be removed before it dies.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/render/internal/DrawGeometry.h"

namespace orb {
namespace {

bool Visible(const Component& c) { return c.attached() && !c.gameObject().destroyed() && c.gameObject().activeInHierarchy(); }

}  // namespace

void WorldRenderer::Add(WorldDrawable* drawable) {
  if (std::find(drawables_.begin(), drawables_.end(), drawable) == drawables_.end()) drawables_.push_back(drawable);
}

void WorldRenderer::Remove(WorldDrawable* drawable) {
  drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), drawable), drawables_.end());
}

void WorldRenderer::AddCamera(Camera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void WorldRenderer::RemoveCamera(Camera* camera) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}

// The first visible camera with the tag wins; without one, the earliest registered visible camera
// serves, and null means that none is visible.
Camera* WorldRenderer::MainCamera() const {
  Camera* first = nullptr;
  for (Camera* c : cameras_) {
    if (!Visible(*c)) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

const GeometryBuffer& WorldRenderer::BuildGeometry(const Camera& camera, bool drawsSpheres) {
  ViewProjection view = ViewProjection::From(camera);
  view.drawsSpheres = drawsSpheres;
  sorted_.clear();
  for (size_t i = 0; i < drawables_.size(); ++i) {
    const WorldDrawable* d = drawables_[i];
    if (!Visible(d->drawComponent())) continue;
    sorted_.push_back({d->sortingOrder, view.Depth(d->drawPosition()), static_cast<std::uint32_t>(i), d});
  }
  // sortingOrder outranks depth: order 0 at depth 2 is drawn before order 1 at depth 9.
  std::sort(sorted_.begin(), sorted_.end(), [](const SortKey& a, const SortKey& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.seq < b.seq;
  });
  geometry_.Clear();
  PictureHash key;
  key.Add(view.centre.x);
  key.Add(view.centre.y);
  // Width fills the upper 32 bits and height the lower; the uint32_t cast keeps a negative height
  // from spreading its sign bits over the width.
  key.Add(static_cast<std::uint64_t>(view.width) << 32 | static_cast<std::uint32_t>(view.height));
  bool known = true;
  for (const SortKey& k : sorted_) {
    k.drawable->BuildGeometry(view, geometry_);
    // Asked for after the drawable has built its triangles, since building may update the number.
    // A single 0 makes the whole picture unknown.
    std::uint64_t own = k.drawable->PictureKey();
    known = known && own != 0;
    key.AddPointer(k.drawable);
    key.Add(own);
  }
  key_ = known ? key.Get() : 0;
  // PreparePicture sets this again after the call, so a buffer built directly for another purpose
  // is not taken for a prepared one.
  prepared_ = nullptr;
  return geometry_;
}

std::uint64_t WorldRenderer::PreparePicture(const RenderContext& ctx) {
  Camera* camera = MainCamera();
  if (!camera || !ctx.renderer) return 1;  // nothing drawn
  preparedSpheres_ = render_internal::TargetShadesSpheres(ctx);
  BuildGeometry(*camera, preparedSpheres_);
  prepared_ = camera;
  if (key_ == 0) return 0;
  PictureHash key;
  key.Add(key_);
  // key_ does not cover the background, so it is mixed in here for a change of colour alone to
  // show in the number.
  Rgba8 bg = Rgba8::From(camera->backgroundColor);
  key.Add(std::uint64_t{bg.r} << 16 | std::uint64_t{bg.g} << 8 | bg.b);
  return key.Get();
}

void WorldRenderer::Draw(RenderContext& ctx) {
  Camera* camera = MainCamera();
  if (!camera || !ctx.renderer) return;
  Rgba8 bg = Rgba8::From(camera->backgroundColor);
  bool spheres = render_internal::TargetShadesSpheres(ctx);
  if (prepared_ != camera || preparedSpheres_ != spheres) BuildGeometry(*camera, spheres);
  // The buffer counts for one Draw only: drawables may have moved by the next.
  prepared_ = nullptr;
  std::string error = render_internal::DrawGeometry(ctx, geometry_, render_internal::AtlasLayer::World, key_, &bg);
  if (!error.empty() && !reportedFailure_) {
    reportedFailure_ = true;
    Log("render: the renderer refused world geometry: " + error);
  }
}

}  // namespace orb
