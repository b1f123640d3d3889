/*
 * Every change of the value, from a setter, a new range or the pointer, ends in Apply, which
 * rounds, clamps, stores and then notifies. Pointer input becomes a fraction of the bar inside its
 * inset and goes on through SetNormalizedValue. Paint works the other way, turning the value back
 * into a fraction to size the fill and place the knob.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Geometry.h"
#include "platform/ui/internal/Layout.h"
#include "platform/ui/internal/UiPainter.h"

namespace orb {

float Slider::Clamped(float v) const {
  // std::clamp needs its bounds in order, and minValue may exceed maxValue.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  // Rounded first, then clamped, so the value is in range even with fractional bounds.
  if (wholeNumbers_) v = std::round(v);
  return std::clamp(v, lo, hi);
}

void Slider::Apply(float v, bool notify) {
  // NaN would pass through the clamp and, being unequal even to itself, would notify on every
  // call.
  if (std::isnan(v)) return;
  float next = Clamped(v);
  if (next == value_) return;
  // Stored before the call, so a listener reading value() sees the new one, and one that sets the
  // same value again stops at the comparison above.
  value_ = next;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  // Brings the value into the new range: at 0.2, a minimum raised to 0.5 moves it to 0.5 and
  // notifies, while a value still in range stays silent.
  Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Apply(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  if (whole == wholeNumbers_) return;
  wholeNumbers_ = whole;
  Apply(value_, true);
}

void Slider::SetValue(float v) { Apply(v, true); }

void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue_ == minValue_) return 0;
  // Reversed ranges work too, as both signs flip: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, std::clamp(t, 0.f, 1.f))); }

void Slider::SetFromPointer(Vec2 topLeft) {
  if (!interactable || !gameObject().activeInHierarchy()) return;
  Rect r = ui_internal::RectOf(gameObject());
  float inset = fillInset * ui_internal::ScaleOf(gameObject());
  float left = r.x + inset, width = r.width - 2 * inset;
  if (width <= 0) return;
  // With left at 100 and width 200, a pointer at 150 gives 0.25. Past either end the fraction is
  // clamped, so the value holds at that bound.
  SetNormalizedValue((topLeft.x - left) / width);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.positionTopLeft); }

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.positionTopLeft); }

void Slider::Paint(UiPainter& painter, const Rect& rect) const {
  if (rect.width <= 0 || rect.height <= 0) return;
  const float s = painter.canvasScale();
  const bool pill = cornerRadius < 0;
  const float radius = pill ? rect.height * 0.5f : cornerRadius * s;
  painter.RoundedRect(rect, radius, backgroundColor, backgroundColor);

  const float inset = std::max(0.f, fillInset * s);
  Rect inner{rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
  const float t = normalizedValue();
  if (t > 0 && inner.width > 0 && inner.height > 0) {
    Rect fill{inner.x, inner.y, inner.width * t, inner.height};
    // Taking the inset off the radius keeps the fill's corners concentric with the track's.
    float fillRadius = pill ? inner.height * 0.5f : std::max(0.f, radius - inset);
    // A faint top-to-bottom shading gives the bar some depth.
    painter.RoundedRect(fill, fillRadius, Color{fillColor.r * 1.08f, fillColor.g * 1.08f, fillColor.b * 1.08f, fillColor.a},
                        fillColor * 0.9f);
  }
  if (showHandle) {
    // The knob is larger than the bar and reaches outside rect: a height of 40 gives a knob of 64,
    // 12 pixels over at top and bottom.
    float d = rect.height * 1.6f;
    Vec2 c{inner.x + inner.width * t, rect.y + rect.height * 0.5f};
    Rect knob{c.x - d * 0.5f, c.y - d * 0.5f, d, d};
    painter.SoftShadow({knob.x, knob.y + d * 0.08f, d, d}, d * 0.5f, d * 0.3f, Color{0, 0, 0, 0.3f * handleColor.a});
    painter.RoundedRect(knob, d * 0.5f, handleColor, handleColor);
  }
}

// wholeNumbers_ and interactable are left out because Paint reads neither.
void Slider::AddLook(PictureHash& key) const {
  key.Add(minValue_);
  key.Add(maxValue_);
  key.Add(value_);
  key.Add(backgroundColor);
  key.Add(fillColor);
  key.Add(handleColor);
  key.Add(cornerRadius);
  key.Add(fillInset);
  key.Add(std::uint64_t{showHandle ? 1u : 0u});
}

}  // namespace orb
