#pragma once
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace orb {

class Image;

/// A pressable element. It takes press, release, click, enter and exit (drags bubble past it to
/// its parents) and calls onClick when the pointer goes down and comes up on it without a drag,
/// while it is interactable and active. Its raycast target is the Image on its object or below.
/// Looks, applied to its whole element with the children: pressed (darker, slightly smaller)
/// while the pointer that pressed it is held over it; disabled (greyed, half transparent).
class Button final : public PointerHandler {
 public:
  /// While false the button ignores the pointer (it still keeps events from its parents) and
  /// draws greyed out.
  bool interactable = true;
  /// Called in order on every click; listeners may add or remove listeners.
  UiEvent<> onClick;
  /// The size factor of the pressed look, about the element's centre.
  float pressedScale = 0.95f;
  /// What the pressed look multiplies the colours by.
  float pressedBrightness = 0.82f;

  /// The pointer that pressed the button is down and over it (the pressed look shows).
  bool pressed() const { return down_ && over_ && interactable; }
  /// The Image on the button's object, else the first one below it; nullptr when none.
  Image* image() const;
  /// Calls onClick as a tap on the button would, only while it is interactable and active;
  /// returns whether it did. For a key that stands for the button.
  bool Click();

  /// Press, release, click, enter and exit; drags go on to the parents.
  bool Handles(PointerEventKind kind) const override;
  /// These track the press and the hover for the looks; the click calls onClick.
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;
  /// Hiding the button forgets a press under way.
  void OnActiveChanged(bool active) override;

 private:
  bool down_ = false, over_ = false;
};

}  // namespace orb
