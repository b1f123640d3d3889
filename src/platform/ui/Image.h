#pragma once
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace orb {

/// A filled, optionally rounded and textured rectangle: panels, button faces, icons. Edges are
/// anti-aliased; a soft drop shadow and an inner outline are optional.
class Image : public Component, public Graphic {
 public:
  /// Multiplies the texture; with no texture it is the fill. Alpha 0 draws nothing but still
  /// takes the pointer while raycastTarget is set (an invisible input area).
  Color color{};
  /// Stretched over the rectangle; none gives a flat fill. Shared, so swapping it is cheap.
  TexturePtr texture;
  /// Corner radius in reference units, clamped to half the shorter side (that gives a pill).
  float cornerRadius = 0;
  /// Top-to-bottom shading: the top is lighter and the bottom darker by this fraction in total.
  float gradient = 0;
  /// An outline inside the edge, in reference units; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 0.25f};
  /// A soft drop shadow under the shape; alpha 0 draws none.
  Color shadowColor{0, 0, 0, 0};
  /// The shadow's shift in reference units, y up (negative drops it below the shape).
  Vec2 shadowOffset{0, -10};
  /// The width of the shadow's soft edge in reference units.
  float shadowBlur = 28;

  /// Shadow, then the fill, then the outline.
  void Paint(UiPainter& painter, const Rect& rect) const override;
  void AddLook(PictureHash& key) const override;
};

}  // namespace orb
