/*
 * Size and scale are worked out from the engine's screen size on every call, so a resize needs no
 * update here, while entry_ ties the canvas to the overlay system from Awake to OnDestroy.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/internal/Layout.h"

namespace orb {

Canvas::~Canvas() {
  // After an ordinary OnDestroy this is the second Leave, so Leave must accept a repeat.
  entry_.Leave(this);
}

float Canvas::ScaleFor(int width, int height) {
  // The smaller ratio wins so the whole reference screen fits: 540 x 1920 gives min(0.5, 1) = 0.5.
  return std::min(static_cast<float>(width) / kReferenceWidth, static_cast<float>(height) / kReferenceHeight);
}

float Canvas::scaleFactor() const {
  if (!attached()) return 1.f;
  const Engine& engine = gameObject().engine();
  return scaleRule ? scaleRule(engine.screenWidth(), engine.screenHeight()) : ui_internal::ScaleOf(engine);
}

int Canvas::pixelWidth() const { return attached() ? gameObject().engine().screenWidth() : 0; }

int Canvas::pixelHeight() const { return attached() ? gameObject().engine().screenHeight() : 0; }

Rect Canvas::rect() const { return attached() ? ui_internal::ScreenRectOf(gameObject().engine()) : Rect{}; }

void Canvas::Awake() {
  entry_.Join(gameObject().engine(), this);
}

void Canvas::OnDestroy() {
  entry_.Leave(this);
}

}  // namespace orb
