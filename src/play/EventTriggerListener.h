#pragma once
#include <functional>

#include "platform/ui/PointerHandler.h"

namespace orb {

/// A relay on a UI object that hands the overlay's pointer events on to callback slots; an empty
/// slot means no handler.
class EventTriggerListener : public PointerHandler {
 public:
  /// Takes the relay's own object.
  using VoidDelegate = std::function<void(GameObject& go)>;
  /// Takes the relay's own object and the event data (transient: do not keep it).
  using VoidDelegateWithEvent = std::function<void(GameObject& go, const PointerEventData& eventData)>;

  /// The relay on `go`, attaching a new one when it has none.
  static EventTriggerListener& Get(GameObject& go);

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  /// The overlay has no selection; kept so that the relay offers every slot of its kind.
  VoidDelegate onSelect;
  VoidDelegateWithEvent onBeginDrag;
  VoidDelegateWithEvent onDrag;
  VoidDelegateWithEvent onEndDrag;
  /// The overlay has no selection; never called.
  VoidDelegate onUpdateSelect;

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

 private:
  // Copies first: a callback may replace its own slot.
  void Call(const VoidDelegate& slot) {
    if (VoidDelegate f = slot) f(gameObject());
  }
  void Call(const VoidDelegateWithEvent& slot, const PointerEventData& data) {
    if (VoidDelegateWithEvent f = slot) f(gameObject(), data);
  }
};

}  // namespace orb
