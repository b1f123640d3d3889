#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/internal/UiPainter.h"

namespace orb {

void Image::Paint(UiPainter& painter, const Rect& rect) const {
  const float s = painter.canvasScale();
  const float radius = std::max(0.f, cornerRadius * s);
  if (shadowColor.a > 0 && color.a > 0) {
    // The shadow fades with the shape, so a half-transparent panel casts a lighter one.
    Rect shadow{rect.x + shadowOffset.x * s, rect.y - shadowOffset.y * s, rect.width, rect.height};
    painter.SoftShadow(shadow, radius, shadowBlur * s, shadowColor.WithAlpha(shadowColor.a * color.a));
  }
  Color top = color, bottom = color;
  if (gradient != 0) {
    top = Color{color.r * (1 + gradient * 0.5f), color.g * (1 + gradient * 0.5f), color.b * (1 + gradient * 0.5f), color.a};
    bottom = color * (1 - gradient * 0.5f);
  }
  painter.RoundedRect(rect, radius, top, bottom, texture.get());
  if (outlineWidth > 0) painter.RoundedOutline(rect, radius, outlineWidth * s, outlineColor.WithAlpha(outlineColor.a * color.a));
}

}  // namespace orb
