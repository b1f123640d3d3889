#pragma once
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace orb {

/// A horizontal value bar, filled from the left: a value kept between minValue and maxValue
/// (rounded when wholeNumbers is set) with a notification on every change. The bar, its fill and
/// an optional knob are drawn from the element's rectangle. While interactable, pressing and
/// dragging on it sets the value from the pointer's x.
class Slider : public PointerHandler, public Graphic {
 public:
  /// The range (minValue may exceed maxValue; the value then stays between them all the same).
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  /// Values are rounded to integers.
  bool wholeNumbers() const { return wholeNumbers_; }
  /// The current value, always in range.
  float value() const { return value_; }
  /// Each setter keeps the value in range and notifies when that moves it.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);
  /// Clamps to the range (and rounds for whole numbers); calls onValueChanged with the new value
  /// only when it differs from the current one.
  void SetValue(float v);
  /// The same without the notification (setting up a screen).
  void SetValueWithoutNotify(float v);
  /// 0 at minValue, 1 at maxValue (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  /// Called with the new value on every change, by code or by the player.
  UiEvent<float> onValueChanged;
  /// While false the pointer does not move the value (the bar still takes the events).
  bool interactable = true;

  /// The bar's colours: its track, the filled part and the knob.
  Color backgroundColor{0, 0, 0, 0.35f};
  Color fillColor = Color::FromHex("#FFC53D");
  Color handleColor{1, 1, 1, 1};
  /// Corner radius of the bar in reference units; negative makes a pill (half the height).
  float cornerRadius = -1;
  /// Space between the bar's edge and the fill, in reference units.
  float fillInset = 0;
  /// Draws a round knob at the end of the fill.
  bool showHandle = false;

  /// Takes everything but clicks, which bubble to its parents.
  bool Handles(PointerEventKind kind) const override { return kind != PointerEventKind::Click; }
  /// A press and each drag movement set the value from the pointer's x (while interactable).
  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  /// The track, the fill from the left edge and the optional knob.
  void Paint(UiPainter& painter, const Rect& rect) const override;
  void AddLook(PictureHash& key) const override;

 private:
  float Clamped(float v) const;
  void Apply(float v, bool notify);
  void SetFromPointer(Vec2 topLeft);

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace orb
