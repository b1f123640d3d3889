#pragma once
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/ui/Rect.h"

namespace orb {

class Texture;

namespace ui_internal {
class TextCache;
}

/// The look that a pressed or disabled button lends its element and the children: a scale about
/// a point, and colour changes.
struct PaintStyle {
  /// Points map to point * scale + shift.
  float scale = 1;
  Vec2 shift{};
  float brightness = 1;
  /// 1 keeps the colours, 0 turns them grey.
  float saturation = 1;
  float alpha = 1;

  Vec2 Map(Vec2 p) const { return {p.x * scale + shift.x, p.y * scale + shift.y}; }
  Rect Map(const Rect& r) const;
  Color Apply(Color c) const;
  /// This style after a scale by `s` about `centre` (a point before this style's mapping).
  PaintStyle ScaledAbout(Vec2 centre, float s) const;
};

/// Turns the overlay's shapes into triangles for the renderer: anti-aliased rounded rectangles,
/// outlines, soft shadows and textured quads. Builds geometry only; never calls SDL.
class UiPainter {
 public:
  UiPainter(GeometryBuffer& out, ui_internal::TextCache* text, float canvasScale)
      : out_(out), text_(text), canvasScale_(canvasScale) {}

  /// Target pixels per reference unit of the canvas being drawn.
  float canvasScale() const { return canvasScale_; }
  /// The text rasteriser, or nullptr when text cannot be drawn.
  ui_internal::TextCache* text() const { return text_; }
  /// Applied to every shape; the draw walk sets it per element.
  PaintStyle style;

  /// A filled rounded rectangle (radius in pixels, clamped to half the shorter side), shaded from
  /// `top` at its top edge to `bottom` at its bottom edge, the texture stretched over it.
  void RoundedRect(const Rect& r, float radius, Color top, Color bottom, const Texture* texture = nullptr);
  /// An outline of `width` pixels just inside the rounded rectangle's edge.
  void RoundedOutline(const Rect& r, float radius, float width, Color color);
  /// A soft shadow of the rounded rectangle: fully `color` inside, fading over `blur` pixels
  /// centred on its edge.
  void SoftShadow(const Rect& r, float radius, float blur, Color color);
  /// A texture drawn 1:1 at final target pixels: `r` is not mapped by the style (text is laid out
  /// after the mapping so that it stays pixel-aligned), but its colour is.
  void BlitUnmapped(const Rect& r, const Texture* texture, Color color);

 private:
  struct Fill {
    Color top, bottom;
    float y0 = 0, height = 1;
    Color At(float y) const;
    bool Uniform() const { return top == bottom; }
  };
  void Path(const Rect& r, float radius, int segments, std::vector<Vec2>& out) const;
  int Segments(float radius, float maxError = 0.08f) const;
  void Vertex(Vec2 p, Color c, Vec2 uv);
  void Vertex(Vec2 p, Rgba8 c, Vec2 uv);
  void Fan(const std::vector<Vec2>& path, Vec2 centre, const Fill& fill, const Rect& uvRect, const Texture* tex);
  void Ring(const std::vector<Vec2>& a, float alphaA, const std::vector<Vec2>& b, float alphaB, const Fill& fill,
            const Rect& uvRect, const Texture* tex);

  GeometryBuffer& out_;
  ui_internal::TextCache* text_ = nullptr;
  float canvasScale_ = 1;
  std::vector<Vec2> pathA_, pathB_, pathC_;
};

}  // namespace orb
