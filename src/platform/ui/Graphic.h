#pragma once
#include "platform/ui/Rect.h"

namespace orb {

class UiPainter;
struct PictureHash;

/// Something an overlay element draws (an image, a text label, a slider's bar). The overlay walks
/// its canvases parents first and asks each graphic to paint into its element's rectangle.
class Graphic {
 public:
  explicit Graphic(bool raycast = true) : raycastTarget(raycast) {}
  virtual ~Graphic() = default;

  /// Whether the pointer hits the element where this graphic lies (even when fully transparent),
  /// so that the element and its parents get the pointer's events and nothing below does.
  bool raycastTarget = true;

  /// Adds the graphic's triangles for `rect` (target pixels, top-left origin, before the press
  /// and disabled looks that the painter applies). Called while drawing; must not change the scene.
  virtual void Paint(UiPainter& painter, const Rect& rect) const = 0;
  /// Folds in everything of its own that Paint reads (every setting, the texture with its pixel
  /// version), so that equal numbers paint equal triangles for equal rectangles. The overlay
  /// paints again only when the number of a frame differs from the last one painted; a setting
  /// left out here would leave its changes unseen.
  virtual void AddLook(PictureHash& key) const = 0;
  /// Whether the overlay may keep this graphic's triangles from one painting to the next while
  /// its number and rectangle stay; false for one that must ask for its textures each time it
  /// paints (a cache drops what is not asked for).
  virtual bool KeepsTriangles() const { return true; }
};

}  // namespace orb
