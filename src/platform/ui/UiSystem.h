#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/input/Pointer.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderLayer.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"

namespace orb {

class Canvas;
class Graphic;
class UiPainter;
struct PaintStyle;

namespace ui_internal {
class TextCache;
}

/// The overlay: draws every active canvas above the world (order::layer::kOverlay) and routes
/// the primary pointer to its elements (order::sink::kOverlay). Canvases register themselves; their elements
/// are found by walking the objects below them each frame, so nothing else needs registering.
///
/// Routing: the pointer hits the top-most active element with a raycast-target graphic (a later
/// canvas above an earlier one; in a canvas, later siblings above earlier ones and children above
/// parents). An event goes to the first object from the element hit up through its parents that
/// has a PointerHandler taking that kind. During a press, release and drag events go to the
/// element pressed wherever the pointer is; enter and exit follow the element under the pointer.
/// An element hit consumes the event even when nothing handles it (a full-screen panel blocks
/// what lies below); a press that hits nothing is left to the lower sinks together with its moves
/// and its release.
class UiSystem : public EngineSystem, public RenderLayer, public PointerSink {
 public:
  /// A press becomes a drag once the pointer is more than this many pixels from where it went down.
  static constexpr float kDragThreshold = 10;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  int LayerOrder() const override { return order::layer::kOverlay; }
  /// Gets the overlay's triangles ready: the number is folded from everything painting reads
  /// (the screen, the canvases and their scales, each drawn graphic's rectangle, press or
  /// disabled look and settings, textures by id and pixel version), and the triangles are
  /// painted again only when it differs from the number of the ones kept.
  std::uint64_t PreparePicture(const RenderContext& ctx) override;
  /// Submits the triangles (built now unless PreparePicture built them); leaves the draw blend
  /// mode as it found it.
  void Draw(RenderContext& ctx) override;
  bool DrawsOnlyGeometry() const override { return true; }
  int SinkOrder() const override { return order::sink::kOverlay; }
  /// Routes one raw event (see the class comment); true when the overlay consumed it.
  bool OnPointer(const PointerEvent& event) override;

  /// Registration, by Canvas itself (Awake, OnDestroy, destructor); twice or unknown is harmless.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  /// Live canvases in drawing order (ascending sortingOrder, then registration), active or not.
  std::vector<Canvas*> Canvases() const;

  /// The top-most active raycast-target element at a top-left-origin point, or nullptr.
  GameObject* Raycast(Vec2 topLeft) const;
  /// Builds this frame's overlay triangles without calling SDL (text is rasterised on the way);
  /// Draw() submits them. The buffer is reused by the next call.
  const GeometryBuffer& BuildGeometry();
  /// The triangles last built (by BuildGeometry or a PreparePicture that needed them).
  const GeometryBuffer& geometry() const { return geometry_; }
  /// How many times the triangles were built: a frame whose picture is unchanged adds none.
  std::uint64_t geometryBuilds() const { return geometryBuilds_; }

  /// The centre of the first active object of that name below a canvas (in drawing order), in
  /// target pixels with the origin at the top-left; nullopt when there is none.
  std::optional<Vec2> CenterOf(const std::string& objectName) const;
  /// Every live object below every canvas, the canvases' own objects included, inactive ones too,
  /// in drawing order; read their components (Button, Text, Slider) for the details.
  std::vector<GameObject*> Elements() const;

  /// The element under the pointer at its last event, or nullptr.
  GameObject* hovered() const { return hovered_.get(); }
  /// The element hit by the press under way, or nullptr.
  GameObject* pressedElement() const { return pressActive_ ? pressHit_.get() : nullptr; }
  /// The press under way has passed the drag threshold.
  bool dragging() const { return dragging_; }

 private:
  struct Entry {
    Canvas* canvas;
    std::uint64_t seq;
  };
  static bool Walkable(const GameObject& o, bool root);
  /// Puts canvases_ in drawing order.
  void SortCanvases() const;
  template <class Visit>
  void WalkTree(GameObject& o, const Rect& parent, float scale, PaintStyle style, bool root, Visit& visit) const;
  template <class Visit>
  void WalkCanvases(Visit& visit) const;
  /// The number of the picture the overlay would paint now (see PreparePicture).
  std::uint64_t LookNumber() const;
  GameObject* HitTree(GameObject& o, const Rect& parent, float scale, Vec2 p, bool root) const;
  void CollectTree(GameObject& o, bool root, std::vector<GameObject*>& out) const;

  // Pointer routing (UiPointer.cpp).
  PointerEventData MakeData(Vec2 topLeft, GameObject* current) const;
  static GameObject* HandlerObject(GameObject* from, PointerEventKind kind);
  static void Deliver(GameObject* target, PointerEventKind kind, const PointerEventData& data);
  void UpdateHover(GameObject* hit, Vec2 topLeft);
  void Release(Vec2 topLeft);

  Engine& engine_;
  mutable std::vector<Entry> canvases_;  // sorted by the readers (SortCanvases)
  std::uint64_t nextSeq_ = 0;
  GeometryBuffer geometry_;
  bool prepared_ = false;  // geometry_ is this frame's and not drawn yet
  std::uint64_t picture_ = 0;  // its number
  std::uint64_t builtFrom_ = 0;  // the number geometry_ was painted for; 0 when not known
  std::uint64_t geometryBuilds_ = 0;
  // Each graphic's triangles from its last painting, with the number they were painted for.
  struct KeptGraphic {
    std::uint64_t number = 0;
    std::uint64_t build = 0;  // the last building that drew it; 0 for none yet
    GeometryBuffer triangles;
  };
  std::unordered_map<const Graphic*, KeptGraphic> kept_;
  std::unique_ptr<ui_internal::TextCache> text_;
  bool reportedFailure_ = false;

  bool pressActive_ = false;   // a press that hit one of our elements is under way
  bool foreignPress_ = false;  // a press that hit nothing of ours; it belongs to a lower sink
  bool dragging_ = false;
  Ref<GameObject> pressHit_;
  Ref<GameObject> pressTarget_;
  Vec2 pressPosition_{};
  Ref<GameObject> hovered_;
  Ref<GameObject> hoverTarget_;  // the object that took the last enter
  Vec2 last_{};
};

}  // namespace orb
