#include "platform/ui/RectTransform.h"

#include "platform/ui/internal/Layout.h"

namespace orb {

void RectTransform::AnchorAt(Vec2 anchor, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  sizeDelta = size;
  offset = {};
}

void RectTransform::StretchToParent() { StretchBetween({0, 0}, {1, 1}); }

void RectTransform::StretchBetween(Vec2 min, Vec2 max, float left, float bottom, float right, float top) {
  anchorMin = min;
  anchorMax = max;
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  // Growth is about the centre pivot, so unequal insets shift the centre by half their difference.
  offset = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

Rect RectTransform::ScreenRect() const {
  if (!attached()) return {};
  return ui_internal::RectOf(gameObject());
}

Rect RectTransform::Layout(const Rect& parent, float scale) const {
  // Anchor box edges in top-left coordinates; anchors count from the bottom.
  float left = parent.x + anchorMin.x * parent.width;
  float right = parent.x + anchorMax.x * parent.width;
  float bottom = parent.y + (1 - anchorMin.y) * parent.height;
  float top = parent.y + (1 - anchorMax.y) * parent.height;
  float w = (right - left) + sizeDelta.x * scale;
  float h = (bottom - top) + sizeDelta.y * scale;
  // The pivot point, then the rectangle around it; y offsets are upwards, so they subtract.
  float px = left + (right - left) * pivot.x + offset.x * scale + anchoredPosition.x;
  float py = bottom - (bottom - top) * pivot.y - offset.y * scale - anchoredPosition.y;
  return {px - pivot.x * w, py - (1 - pivot.y) * h, w, h};
}

}  // namespace orb
