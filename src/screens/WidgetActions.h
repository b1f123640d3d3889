#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

/// The small actions the screen controllers take on their authored widgets. Every widget may be
/// missing (not authored, or gone with its scene): the action then does nothing.
namespace orb::widget_actions {

/// Plays "BUTTON_CLICK" through the audio manager, if there is one.
void PlayClickSound();

/// Shows or hides the object.
inline void SetShown(const Ref<GameObject>& element, bool shown) {
  if (GameObject* o = element.get()) o->SetActive(shown);
}

/// True when the object exists and shows (it and every parent active).
inline bool IsShown(const Ref<GameObject>& element) { return element && element->activeInHierarchy(); }

/// Presses the button as a finger would: its clicks run only while it is interactable and shown.
inline void Press(const Ref<Button>& button) {
  if (Button* b = button.get()) b->Click();
}

/// Enables or disables the button.
inline void SetInteractable(Button* button, bool interactable) {
  if (button) button->interactable = interactable;
}

/// Enables or disables the button.
inline void SetInteractable(const Ref<Button>& button, bool interactable) { SetInteractable(button.get(), interactable); }

/// Replaces the label's text.
inline void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

/// `(owner->*action)()` for as long as `owner` lives; nothing once it is gone (an ad or a
/// button may call back after its scene has ended).
template <class C>
std::function<void()> Guarded(C* owner, void (C::*action)()) {
  Ref<C> self(owner);
  return [self, action] {
    if (C* o = self.get()) (o->*action)();
  };
}

/// Adds the guarded `effect` of `owner` to the button's clicks.
template <class C>
void OnClick(const Ref<Button>& button, C* owner, void (C::*effect)()) {
  if (Button* b = button.get()) b->onClick.AddListener(Guarded(owner, effect));
}

}  // namespace orb::widget_actions
