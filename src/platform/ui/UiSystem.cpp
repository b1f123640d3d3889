#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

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

// The component as a graphic, or nullptr. Graphic is a second base of the widgets, so this is
// a cast across the hierarchy, which searches it whole, for every component of every widget
// each frame; whether a kind of component is a graphic at all is kept per dynamic type (the
// overlay has a handful), and only a graphic is cast.
const Graphic* GraphicOf(const Component& c) {
  thread_local std::vector<std::pair<const std::type_info*, bool>> kinds;
  const std::type_info& type = typeid(c);
  for (const auto& [kind, graphic] : kinds)
    if (*kind == type) return graphic ? dynamic_cast<const Graphic*>(&c) : nullptr;
  const Graphic* g = dynamic_cast<const Graphic*>(&c);
  kinds.emplace_back(&type, g != nullptr);
  return g;
}

bool Live(const Canvas* c) {
  return c->attached() && !c->gameObject().destroyed() && c->gameObject().activeInHierarchy();
}

// Everything a graphic's triangles are made from: the canvas scale, its rectangle and look.
std::uint64_t GraphicNumber(const Graphic& g, const Rect& rect, const PaintStyle& style, float scale) {
  PictureHash key;
  key.Add(scale);
  key.Add(rect.x);
  key.Add(rect.y);
  key.Add(rect.width);
  key.Add(rect.height);
  key.Add(style.scale);
  key.Add(style.shift);
  key.Add(style.brightness);
  key.Add(style.saturation);
  key.Add(style.alpha);
  g.AddLook(key);
  return key.Get();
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

void UiSystem::SortCanvases() const {
  // Kept in order where they are: the order is read every frame and changes seldom.
  auto before = [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.seq < b.seq;
  };
  if (!std::is_sorted(canvases_.begin(), canvases_.end(), before)) std::sort(canvases_.begin(), canvases_.end(), before);
}

std::vector<Canvas*> UiSystem::Canvases() const {
  SortCanvases();
  std::vector<Canvas*> out;
  out.reserve(canvases_.size());
  for (auto& e : canvases_)
    if (e.canvas->attached() && !e.canvas->gameObject().destroyed()) out.push_back(e.canvas);
  return out;
}

bool UiSystem::Walkable(const GameObject& o, bool root) {
  if (o.destroyed()) return false;
  if (root) return o.activeInHierarchy();
  // A canvas below another one is an overlay of its own, drawn at its own sorting order.
  return o.activeSelf() && !o.GetComponent<Canvas>();
}

// ---------------------------------------------------------------- drawing

// The one walk that both painting and the picture's number take, so that the number reads
// exactly what painting does: `visit(graphic, rect, style)` for every graphic drawn, in order.
template <class Visit>
void UiSystem::WalkTree(GameObject& o, const Rect& parent, float scale, PaintStyle style, bool root,
                        Visit& visit) const {
  if (!Walkable(o, root)) return;
  Rect rect = ui_internal::ChildRect(o, parent, scale);
  if (auto* button = o.GetComponent<Button>()) {
    if (!button->interactable) {
      style.saturation *= kDisabledSaturation;
      style.alpha *= kDisabledAlpha;
    } else if (button->pressed()) {
      style = style.ScaledAbout(rect.Center(), button->pressedScale);
      style.brightness *= button->pressedBrightness;
    }
  }
  for (auto& c : o.components())
    if (auto* g = GraphicOf(*c)) visit(*g, rect, style);
  for (Transform* child : o.transform().children()) WalkTree(child->gameObject(), rect, scale, style, false, visit);
}

template <class Visit>
void UiSystem::WalkCanvases(Visit& visit) const {
  Rect screen = ui_internal::ScreenRectOf(engine_);
  SortCanvases();
  // By index: a canvas registered during a visit cannot leave the walk reading freed memory.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i].canvas;
    if (!Live(canvas)) continue;
    const float scale = canvas->scaleFactor();
    visit.BeginCanvas(scale);
    WalkTree(canvas->gameObject(), screen, scale, PaintStyle{}, true, visit);
  }
}

const GeometryBuffer& UiSystem::BuildGeometry() {
  geometry_.Clear();
  const std::uint64_t build = ++geometryBuilds_;
  // A graphic whose number stayed gives the triangles it painted last: on a screen where one
  // thing moves (a pulsing button, a popup) only that one is painted again.
  struct Painting {
    UiSystem& ui;
    std::uint64_t build;
    float scale = 1;
    std::optional<UiPainter> direct;
    void BeginCanvas(float s) {
      scale = s;
      direct.emplace(ui.geometry_, ui.text_.get(), s);
    }
    void operator()(const Graphic& g, const Rect& rect, const PaintStyle& style) {
      if (!g.KeepsTriangles()) {
        direct->style = style;
        g.Paint(*direct, rect);
        return;
      }
      const std::uint64_t number = GraphicNumber(g, rect, style, scale);
      KeptGraphic& kept = ui.kept_[&g];
      if (kept.build == 0 || kept.number != number) {
        kept.triangles.Clear();
        UiPainter apart(kept.triangles, ui.text_.get(), scale);
        apart.style = style;
        g.Paint(apart, rect);
        kept.number = number;
      }
      kept.build = build;
      ui.geometry_.Append(kept.triangles);
    }
  } painting{*this, build, 1, std::nullopt};
  WalkCanvases(painting);
  std::erase_if(kept_, [&](const auto& entry) { return entry.second.build != build; });
  // Texts age by the pictures painted, not by the frames shown: a kept picture still draws
  // with the textures its last painting took.
  text_->EndFrame();
  prepared_ = false;
  builtFrom_ = 0;
  return geometry_;
}

std::uint64_t UiSystem::LookNumber() const {
  struct Folding {
    PictureHash key;
    void BeginCanvas(float s) {
      key.Add(std::uint64_t{0x43414e56});  // a canvas starts here, whatever came before
      scale = s;
    }
    float scale = 1;
    void operator()(const Graphic& g, const Rect& rect, const PaintStyle& style) {
      key.Add(GraphicNumber(g, rect, style, scale));
    }
  } folding;
  folding.key.Add(static_cast<std::uint64_t>(engine_.screenWidth()) << 32 |
                  static_cast<std::uint32_t>(engine_.screenHeight()));
  WalkCanvases(folding);
  return folding.key.Get();
}

std::uint64_t UiSystem::PreparePicture(const RenderContext& ctx) {
  if (!ctx.renderer) return 1;
  // The widgets' settings are plain fields written from everywhere; their number, folded from
  // what painting reads, costs a walk of the tree where painting and hashing its triangles cost
  // far more, so a picture is painted only when that number moves.
  const std::uint64_t look = LookNumber();
  if (look != builtFrom_) {
    BuildGeometry();
    builtFrom_ = look;
  }
  prepared_ = true;
  picture_ = look;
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
    if (auto* g = GraphicOf(*c); g && g->raycastTarget) return &o;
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
