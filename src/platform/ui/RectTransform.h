#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

namespace orb {

/// The placement of a UI element inside its parent's rectangle. Anchors and pivot are fractions
/// of the parent's and the own rectangle with the origin at the BOTTOM-LEFT; sizeDelta and offset
/// are authored in reference units and multiplied by the canvas scale; anchoredPosition is in
/// target pixels (what code moves) and is added after scaling, with y up. Layout is computed on
/// demand from the current values; nothing is cached.
///
/// With anchorMin == anchorMax the element is sizeDelta * scale large and its pivot sits at the
/// anchor point + offset * scale + anchoredPosition. With anchors apart it spans the anchor box
/// grown by sizeDelta * scale (about the pivot) and shifted by the same two offsets.
class RectTransform final : public Component {
 public:
  /// The anchor box's lower-left and upper-right corners as fractions of the parent (0..1).
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the own rectangle that sits at the anchored place and that growth is about (0..1).
  Vec2 pivot{0.5f, 0.5f};
  /// Reference units; the size for point anchors, the growth of the anchor box for stretched ones.
  Vec2 sizeDelta{100, 100};
  /// Reference units; an authored shift of the pivot.
  Vec2 offset{};
  /// Target pixels, y up; added after scaling.
  Vec2 anchoredPosition{};

  /// Anchors at one point of the parent (0..1, bottom-left origin), pivot there too, with a size
  /// in reference units.
  void AnchorAt(Vec2 anchor, Vec2 size);
  /// Fills the parent's rectangle exactly (stretched anchors 0..1, no growth, no offsets).
  void StretchToParent();
  /// Spans an anchor box of the parent (fractions, bottom-left origin) with insets in reference
  /// units, left, bottom, right, top (positive shrinks the box).
  void StretchBetween(Vec2 min, Vec2 max, float left = 0, float bottom = 0, float right = 0, float top = 0);

  /// Where the element lies now, in target pixels with the origin at the TOP-LEFT (for hit tests
  /// and the script runner). An element outside any canvas is placed on the engine's screen.
  Rect ScreenRect() const;
  /// The own rectangle for a given parent rectangle (top-left origin) and canvas scale (target
  /// pixels per reference unit): the layout rule above as plain arithmetic.
  Rect Layout(const Rect& parent, float scale) const;
};

}  // namespace orb
