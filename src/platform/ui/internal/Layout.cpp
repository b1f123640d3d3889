/*
 * Works out rectangles by walking the transform hierarchy. RectOf climbs to the root by recursion,
 * starts there from the screen rectangle and applies ChildRect once per level on the way back
 * down, with ScaleOf giving each level its scale.
 */
#include "platform/ui/internal/Layout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace orb::ui_internal {

Rect ScreenRectOf(const Engine& engine) {
  return {0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
}

float ScaleOf(const Engine& engine) {
  return Canvas::ScaleFor(engine.screenWidth(), engine.screenHeight());
}

float ScaleOf(const GameObject& object) {
  const Canvas* canvas = CanvasOf(object);
  return canvas ? canvas->scaleFactor() : ScaleOf(object.engine());
}

Canvas* CanvasOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect ChildRect(const GameObject& object, const Rect& parent, float scale) {
  // Tested first, so a canvas takes the whole screen even when it is nested in another object or
  // also has a RectTransform.
  if (object.GetComponent<Canvas>()) return ScreenRectOf(object.engine());
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->Layout(parent, scale);
  return parent;
}

Rect RectOf(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  Rect parentRect = parent ? RectOf(parent->gameObject()) : ScreenRectOf(object.engine());
  return ChildRect(object, parentRect, ScaleOf(object));
}

}  // namespace orb::ui_internal
