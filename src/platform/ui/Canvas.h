#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"
#include "platform/core/SystemEntry.h"
#include "platform/ui/UiSystem.h"

namespace orb {

class UiSystem;

/// The root of an overlay: its rectangle is the whole drawing target and its elements are the
/// objects below it. Overlay units are the target's pixels; authored sizes are in reference
/// units of a 1080 x 1920 portrait screen and are multiplied by scaleFactor() at layout.
class Canvas final : public Component {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  /// Unregisters, in case the object is torn down without its destruction call.
  ~Canvas() override;

  /// Canvases draw in ascending order (ties in the order they were made); a later one is drawn
  /// on top and takes the pointer first.
  int sortingOrder = 0;

  /// A rule giving target pixels per reference unit for a target of `width` x `height` pixels,
  /// for an overlay whose widgets need another scale than the default (ScaleFor).
  using ScaleRule = float (*)(int width, int height);
  /// This canvas's rule; none is ScaleFor.
  ScaleRule scaleRule = nullptr;

  /// The canvas's rule (by default min(width / 1080, height / 1920)) applied to the engine's
  /// screen size: target pixels per reference unit.
  float scaleFactor() const;
  /// The same rule for a target of `width` x `height` pixels.
  static float ScaleFor(int width, int height);
  /// The drawing target's size in pixels (the engine's screen size).
  int pixelWidth() const;
  int pixelHeight() const;
  /// The whole target, top-left origin.
  Rect rect() const;

  /// Registers with the overlay system of its engine.
  void Awake() override;
  void OnDestroy() override;

 private:
  SystemEntry<UiSystem, Canvas, &UiSystem::AddCanvas, &UiSystem::RemoveCanvas> entry_;
};

}  // namespace orb
