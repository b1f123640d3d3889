// Pointer routing of the overlay: presses, clicks, drags, enter and exit.
#include <vector>

#include "platform/ui/UiSystem.h"

namespace orb {

// Flips y to point up: on a screen 600 high, y 100 from the top becomes 500. The delta is measured
// from last_, so callers must build the data before they move last_ to the new point.
PointerEventData UiSystem::MakeData(Vec2 topLeft, GameObject* current) const {
  const float h = static_cast<float>(engine_.screenHeight());
  PointerEventData d;
  d.positionTopLeft = topLeft;
  d.position = {topLeft.x, h - topLeft.y};
  d.pressPosition = pressActive_ ? Vec2{pressPosition_.x, h - pressPosition_.y} : d.position;
  d.delta = {topLeft.x - last_.x, -(topLeft.y - last_.y)};
  d.pointerPress = pressActive_ ? pressTarget_.get() : nullptr;
  d.pointerCurrent = current;
  d.dragging = dragging_;
  return d;
}

// Climbs from the object through its parents. Destroyed or inactive objects are passed over
// without ending the climb; nullptr comes back when no component takes the kind, and Deliver
// accepts that.
GameObject* UiSystem::HandlerObject(GameObject* from, PointerEventKind kind) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    for (auto& c : o.components())
      if (auto* h = dynamic_cast<const PointerHandler*>(c.get()); h && h->Handles(kind)) return &o;
  }
  return nullptr;
}

void UiSystem::Deliver(GameObject* target, PointerEventKind kind, const PointerEventData& data) {
  if (!target) return;
  // A snapshot: a handler may add components; destruction only marks the object.
  std::vector<PointerHandler*> handlers;
  for (auto& c : target->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->Handles(kind)) handlers.push_back(h);
  for (PointerHandler* h : handlers) {
    // Checked before each handler, because the one before may have destroyed the target.
    if (target->destroyed()) return;
    switch (kind) {
      case PointerEventKind::Down: h->OnPointerDown(data); break;
      case PointerEventKind::Up: h->OnPointerUp(data); break;
      case PointerEventKind::Click: h->OnPointerClick(data); break;
      case PointerEventKind::Enter: h->OnPointerEnter(data); break;
      case PointerEventKind::Exit: h->OnPointerExit(data); break;
      case PointerEventKind::BeginDrag: h->OnBeginDrag(data); break;
      case PointerEventKind::Drag: h->OnDrag(data); break;
      case PointerEventKind::EndDrag: h->OnEndDrag(data); break;
    }
  }
}

void UiSystem::UpdateHover(GameObject* hit, Vec2 topLeft) {
  GameObject* target = HandlerObject(hit, PointerEventKind::Enter);
  GameObject* previous = hoverTarget_.get();
  hovered_ = Ref<GameObject>(hit);
  // Moving between two children that both resolve to the same parent sends no exit or enter; only
  // hovered_ changes.
  if (target == previous) return;
  PointerEventData data = MakeData(topLeft, hit);
  hoverTarget_ = Ref<GameObject>(target);
  if (previous) Deliver(previous, PointerEventKind::Exit, data);
  if (target) Deliver(target, PointerEventKind::Enter, data);
}

// Ends the press under way: Up first, then either Click or EndDrag, with data built while the
// press state still stands, so handlers see the press position and whether it was a drag.
void UiSystem::Release(Vec2 topLeft) {
  GameObject* hit = Raycast(topLeft);
  PointerEventData data = MakeData(topLeft, hit);
  GameObject* pressed = pressHit_.get();
  Deliver(HandlerObject(pressed, PointerEventKind::Up), PointerEventKind::Up, data);
  if (!dragging_) {
    // A click needs the release over the handler that the press went to.
    GameObject* clickTarget = HandlerObject(pressHit_.get(), PointerEventKind::Click);
    // Handlers are compared, not the elements hit: pressing a button's label and releasing on its
    // icon still clicks when both resolve to the button.
    if (clickTarget && clickTarget == HandlerObject(hit, PointerEventKind::Click))
      Deliver(clickTarget, PointerEventKind::Click, data);
  } else {
    Deliver(HandlerObject(pressHit_.get(), PointerEventKind::EndDrag), PointerEventKind::EndDrag, data);
  }
  // Cleared after the deliveries, which read this state, and before UpdateHover, so that its enter
  // and exit data no longer report a press.
  pressActive_ = false;
  dragging_ = false;
  pressHit_.Reset();
  pressTarget_.Reset();
  // The handlers may have shown or hidden elements under the pointer.
  UpdateHover(Raycast(topLeft), topLeft);
  last_ = topLeft;
}

bool UiSystem::OnPointer(const PointerEvent& event) {
  const Vec2 p = event.position;
  switch (event.phase) {
    case PointerEvent::Phase::Down: {
      if (pressActive_) Release(last_);  // the release of the previous press was lost
      foreignPress_ = false;
      GameObject* hit = Raycast(p);
      // Runs before pressActive_ is set, so enter and exit data carry no press yet.
      UpdateHover(hit, p);
      if (!hit) {
        foreignPress_ = true;
        last_ = p;
        return false;
      }
      pressActive_ = true;
      dragging_ = false;
      pressPosition_ = p;
      pressHit_ = Ref<GameObject>(hit);
      GameObject* target = HandlerObject(hit, PointerEventKind::Down);
      // Without a Down handler the hit element itself is recorded, so pointerPress still names
      // what was pressed.
      pressTarget_ = Ref<GameObject>(target ? target : hit);
      last_ = p;  // no movement on the press itself
      Deliver(target, PointerEventKind::Down, MakeData(p, hit));
      return true;
    }
    case PointerEvent::Phase::Move: {
      // The press belongs to a lower sink, so hover stays frozen until it ends; only last_
      // follows, keeping the next delta short.
      if (foreignPress_) {
        last_ = p;
        return false;
      }
      GameObject* hit = Raycast(p);
      UpdateHover(hit, p);
      if (!pressActive_) {
        last_ = p;
        return hit != nullptr;
      }
      // Measured from where the press began, not from the last move, so slow movement adds up. An
      // offset of (6, 8) is exactly 10 pixels and not yet a drag.
      if (!dragging_ && (p - pressPosition_).Length() > kDragThreshold) {
        dragging_ = true;
        Deliver(HandlerObject(pressHit_.get(), PointerEventKind::BeginDrag), PointerEventKind::BeginDrag,
                MakeData(p, hit));
      }
      // Not an else: the move that crosses the threshold sends BeginDrag and then Drag, both with
      // the same delta.
      if (dragging_)
        Deliver(HandlerObject(pressHit_.get(), PointerEventKind::Drag), PointerEventKind::Drag, MakeData(p, hit));
      last_ = p;
      return true;
    }
    case PointerEvent::Phase::Up: {
      if (foreignPress_) {
        foreignPress_ = false;
        last_ = p;
        return false;
      }
      // A release with no press under way sends no Up or Click; it refreshes hover and is consumed
      // only over an element.
      if (!pressActive_) {
        GameObject* hit = Raycast(p);
        UpdateHover(hit, p);
        last_ = p;
        return hit != nullptr;
      }
      Release(p);
      return true;
    }
  }
  return false;
}

}  // namespace orb
