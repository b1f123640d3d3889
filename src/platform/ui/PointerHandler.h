#pragma once
#include "platform/core/Object.h"

namespace orb {

/// The pointer events that the overlay delivers to its elements.
enum class PointerEventKind { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag };

/// What the overlay knows about the primary pointer when it delivers an event. The event data is
/// transient: do not store a reference to it, nor the object pointers past the call.
struct PointerEventData {
  /// The pointer now, in target pixels with the origin at the BOTTOM-LEFT (as the camera's
  /// screen conversions expect).
  Vec2 position{};
  /// The same point with the origin at the top-left.
  Vec2 positionTopLeft{};
  /// Where the current press went down, bottom-left origin; equals position outside a press.
  Vec2 pressPosition{};
  /// Movement since the previous pointer event, in pixels, y up.
  Vec2 delta{};
  /// The object that took the press (its handler of presses, else the element hit), or nullptr
  /// outside a press.
  GameObject* pointerPress = nullptr;
  /// The top-most raycast target under the pointer now, or nullptr.
  GameObject* pointerCurrent = nullptr;
  /// True from the begin of a drag up to and including its end.
  bool dragging = false;
};

/// A component that takes pointer events of the overlay. An event goes to the first object from
/// the element hit up through its parents on which some handler's Handles() accepts the kind;
/// every handler of that object that accepts it is called, in component order.
class PointerHandler : public Component {
 public:
  /// Which events this handler takes; the ones it declines bubble on to the parents. Takes all.
  virtual bool Handles(PointerEventKind /*kind*/) const { return true; }

  /// The pointer went down on this element or one of its children.
  virtual void OnPointerDown(const PointerEventData& /*data*/) {}
  /// The pointer that went down here came up (wherever it is now).
  virtual void OnPointerUp(const PointerEventData& /*data*/) {}
  /// Down and up on the same handler without a drag in between.
  virtual void OnPointerClick(const PointerEventData& /*data*/) {}
  /// The pointer moved over this element.
  virtual void OnPointerEnter(const PointerEventData& /*data*/) {}
  /// The pointer left this element (or the element under it changed handler).
  virtual void OnPointerExit(const PointerEventData& /*data*/) {}
  /// The pressed pointer moved more than the drag threshold from where it went down.
  virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
  /// Each movement of the pointer during a drag, the one that began it included.
  virtual void OnDrag(const PointerEventData& /*data*/) {}
  /// The pointer came up after a drag; comes after the OnPointerUp of the same release.
  virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

}  // namespace orb
