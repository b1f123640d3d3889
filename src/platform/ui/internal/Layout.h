#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

namespace orb {

class Canvas;

namespace ui_internal {

/// The engine's screen as a rectangle, top-left origin.
Rect ScreenRectOf(const Engine& engine);
/// min(w / 1080, h / 1920) of the engine's screen size.
float ScaleOf(const Engine& engine);
/// The scale of the canvas that roots the object (ScaleOf for an object outside any canvas).
float ScaleOf(const GameObject& object);
/// The canvas that roots the object: the object's own or its nearest ancestor's; nullptr when none.
Canvas* CanvasOf(const GameObject& object);
/// Where the object lies now (top-left origin): a canvas is the whole screen, an element with a
/// RectTransform follows its layout, any other object takes its parent's rectangle.
Rect RectOf(const GameObject& object);
/// One layout step of the draw and hit-test walks: the object's rectangle inside its parent's.
Rect ChildRect(const GameObject& object, const Rect& parent, float scale);

}  // namespace ui_internal
}  // namespace orb
