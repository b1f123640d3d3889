/*
 * Pointer events set two flags, down and over, which pressed() combines for the look. Real clicks
 * and those made by code both go through Click, so they pass the same checks.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

namespace orb {

Image* Button::image() const {
  if (!attached()) return nullptr;
  if (auto* own = gameObject().GetComponent<Image>()) return own;
  return gameObject().GetComponentInChildren<Image>(true);
}

bool Button::Handles(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Down:
    case PointerEventKind::Up:
    case PointerEventKind::Click:
    case PointerEventKind::Enter:
    case PointerEventKind::Exit:
      return true;
    default:
      return false;
  }
}

void Button::OnPointerDown(const PointerEventData&) {
  down_ = true;
  // Set here too, so the pressed look does not rest on an enter event having come first.
  over_ = true;
}

void Button::OnPointerUp(const PointerEventData&) { down_ = false; }

bool Button::Click() {
  // attached() is tested first because the later tests go through gameObject().
  if (!attached() || !interactable || !gameObject().activeInHierarchy() || gameObject().destroyed()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnPointerEnter(const PointerEventData&) { over_ = true; }

void Button::OnPointerExit(const PointerEventData&) { over_ = false; }

void Button::OnActiveChanged(bool active) {
  // Flags left set would bring the button back looking pressed.
  if (!active) down_ = over_ = false;
}

}  // namespace orb
