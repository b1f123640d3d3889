#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/internal/DrawGeometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/internal/Layout.h"
#include "platform/ui/internal/TextCache.h"
#include "platform/ui/internal/UiPainter.h"

namespace orb {
namespace {

// The disabled look: mostly grey and half transparent.
constexpr float kDisabledSaturation = 0.f;
constexpr float kDisabledAlpha = 0.5f;

bool Live(const Canvas* c) {
  return c->attached() && !c->gameObject().destroyed() && c->gameObject().activeInHierarchy();
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), text_(std::make_unique<ui_internal::TextCache>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas* canvas) {
  for (auto& e : canvases_)
    if (e.canvas == canvas) return;
  canvases_.push_back({canvas, nextSeq_++});
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Entry& e) { return e.canvas == canvas; }),
                  canvases_.end());
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Entry> sorted;
  for (auto& e : canvases_)
    if (e.canvas->attached() && !e.canvas->gameObject().destroyed()) sorted.push_back(e);
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.seq < b.seq;
  });
  std::vector<Canvas*> out;
  out.reserve(sorted.size());
  for (auto& e : sorted) out.push_back(e.canvas);
  return out;
}

bool UiSystem::Walkable(const GameObject& o, bool root) {
  if (o.destroyed()) return false;
  if (root) return o.activeInHierarchy();
  // A canvas below another one is an overlay of its own, drawn at its own sorting order.
  return o.activeSelf() && !o.GetComponent<Canvas>();
}

// ---------------------------------------------------------------- drawing

void UiSystem::DrawTree(GameObject& o, const Rect& parent, float scale, UiPainter& painter, bool root) {
  if (!Walkable(o, root)) return;
  Rect rect = ui_internal::ChildRect(o, parent, scale);
  PaintStyle saved = painter.style;
  if (auto* button = o.GetComponent<Button>()) {
    if (!button->interactable) {
      painter.style.saturation *= kDisabledSaturation;
      painter.style.alpha *= kDisabledAlpha;
    } else if (button->pressed()) {
      painter.style = painter.style.ScaledAbout(rect.Center(), button->pressedScale);
      painter.style.brightness *= button->pressedBrightness;
    }
  }
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) g->Paint(painter, rect);
  for (Transform* child : o.transform().children()) DrawTree(child->gameObject(), rect, scale, painter, false);
  painter.style = saved;
}

const GeometryBuffer& UiSystem::BuildGeometry() {
  geometry_.Clear();
  Rect screen = ui_internal::ScreenRectOf(engine_);
  for (Canvas* canvas : Canvases()) {
    if (!Live(canvas)) continue;
    UiPainter painter(geometry_, text_.get(), canvas->scaleFactor());
    DrawTree(canvas->gameObject(), screen, canvas->scaleFactor(), painter, true);
  }
  prepared_ = false;
  return geometry_;
}

std::uint64_t UiSystem::PreparePicture(const RenderContext& ctx) {
  if (!ctx.renderer) return 1;
  const GeometryBuffer& g = BuildGeometry();
  prepared_ = true;
  PictureHash key;
  key.AddBytes(g.vertices().data(), g.vertices().size() * sizeof(DrawVertex));
  key.AddBytes(g.indices().data(), g.indices().size() * sizeof(int));
  for (const DrawBatch& b : g.batches()) {
    key.Add(b.texture ? b.texture->id() : 0);
    key.Add(b.texture ? b.texture->version() : 0);
    key.Add(static_cast<std::uint64_t>(b.vertexCount) << 32 | static_cast<std::uint32_t>(b.indexCount));
  }
  picture_ = key.Get();
  return picture_;
}

void UiSystem::Draw(RenderContext& ctx) {
  if (!ctx.renderer) return;
  std::uint64_t picture = prepared_ ? picture_ : 0;
  const GeometryBuffer& g = prepared_ ? geometry_ : BuildGeometry();
  prepared_ = false;
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(ctx.renderer, &previous);
  // Untextured triangles blend by the draw blend mode.
  SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
  std::string error = render_internal::DrawGeometry(ctx, g, render_internal::AtlasLayer::Overlay, picture);
  if (!error.empty() && !reportedFailure_) {
    reportedFailure_ = true;
    Log("ui: the renderer refused overlay geometry: " + error);
  }
  SDL_SetRenderDrawBlendMode(ctx.renderer, previous);
  text_->EndFrame();
}

// ---------------------------------------------------------------- hit tests and queries

GameObject* UiSystem::HitTree(GameObject& o, const Rect& parent, float scale, Vec2 p, bool root) const {
  if (!Walkable(o, root)) return nullptr;
  Rect rect = ui_internal::ChildRect(o, parent, scale);
  const auto& children = o.transform().children();
  // Reverse drawing order: what is drawn last lies on top.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (GameObject* hit = HitTree((*it)->gameObject(), rect, scale, p, false)) return hit;
  if (!rect.Contains(p)) return nullptr;
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return &o;
  return nullptr;
}

GameObject* UiSystem::Raycast(Vec2 topLeft) const {
  Rect screen = ui_internal::ScreenRectOf(engine_);
  std::vector<Canvas*> order = Canvases();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!Live(*it)) continue;
    if (GameObject* hit = HitTree((*it)->gameObject(), screen, (*it)->scaleFactor(), topLeft, true)) return hit;
  }
  return nullptr;
}

void UiSystem::CollectTree(GameObject& o, bool root, std::vector<GameObject*>& out) const {
  if (o.destroyed() || (!root && o.GetComponent<Canvas>())) return;
  out.push_back(&o);
  for (Transform* child : o.transform().children()) CollectTree(child->gameObject(), false, out);
}

std::vector<GameObject*> UiSystem::Elements() const {
  std::vector<GameObject*> out;
  for (Canvas* canvas : Canvases()) CollectTree(canvas->gameObject(), true, out);
  return out;
}

std::optional<Vec2> UiSystem::CenterOf(const std::string& objectName) const {
  for (GameObject* o : Elements())
    if (o->name() == objectName && o->activeInHierarchy()) return ui_internal::RectOf(*o).Center();
  return std::nullopt;
}

}  // namespace orb
