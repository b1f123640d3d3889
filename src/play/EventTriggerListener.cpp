/*
 * Finds or attaches the relay on an object and passes its pointer events to the callback slot of
 * the same kind.
 */
#include "play/EventTriggerListener.h"

namespace orb {

// Callers asking for the same object share one relay, so assigning a slot replaces the handler an
// earlier caller put there.
EventTriggerListener& EventTriggerListener::Get(GameObject& go) {
  if (auto* existing = go.GetComponent<EventTriggerListener>()) return *existing;
  return go.AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerDown(const PointerEventData&) { Call(onDown); }
void EventTriggerListener::OnPointerUp(const PointerEventData&) { Call(onUp); }
void EventTriggerListener::OnPointerClick(const PointerEventData&) { Call(onClick); }
void EventTriggerListener::OnPointerEnter(const PointerEventData&) { Call(onEnter); }
void EventTriggerListener::OnPointerExit(const PointerEventData&) { Call(onExit); }
void EventTriggerListener::OnBeginDrag(const PointerEventData& data) { Call(onBeginDrag, data); }
void EventTriggerListener::OnDrag(const PointerEventData& data) { Call(onDrag, data); }
void EventTriggerListener::OnEndDrag(const PointerEventData& data) { Call(onEndDrag, data); }

}  // namespace orb
