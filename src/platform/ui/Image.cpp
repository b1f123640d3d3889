/*
 * Paints a panel from back to front and folds the settings it paints from into the overlay's look
 * number. Lengths are scaled from reference units here, while the rectangle already arrives in
 * target pixels.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/Geometry.h"
#include "platform/ui/internal/UiPainter.h"

namespace orb {

void Image::Paint(UiPainter& painter, const Rect& rect) const {
  const float s = painter.canvasScale();
  const float radius = std::max(0.f, cornerRadius * s);
  // The offset counts y up and the rectangle y down, hence the subtraction: -10 at scale 2 puts
  // the shadow 20 pixels lower.
  if (shadowColor.a > 0 && color.a > 0) {
    // The shadow fades with the shape, so a half-transparent panel casts a lighter one.
    Rect shadow{rect.x + shadowOffset.x * s, rect.y - shadowOffset.y * s, rect.width, rect.height};
    painter.SoftShadow(shadow, radius, shadowBlur * s, shadowColor.WithAlpha(shadowColor.a * color.a));
  }
  Color top = color, bottom = color;
  if (gradient != 0) {
    // A gradient of 0.2 multiplies the top by 1.1 and the bottom by 0.9. The top is built channel
    // by channel to keep its alpha.
    top = Color{color.r * (1 + gradient * 0.5f), color.g * (1 + gradient * 0.5f), color.b * (1 + gradient * 0.5f), color.a};
    bottom = color * (1 - gradient * 0.5f);
  }
  painter.RoundedRect(rect, radius, top, bottom, texture.get());
  if (outlineWidth > 0) painter.RoundedOutline(rect, radius, outlineWidth * s, outlineColor.WithAlpha(outlineColor.a * color.a));
}

void Image::AddLook(PictureHash& key) const {
  key.Add(color);
  if (texture) {
    key.Add(texture->id());
    key.Add(texture->version());
    // The filter flag takes the lowest bit and the blend mode the bits above, so neither can mask
    // a change in the other.
    key.Add(static_cast<std::uint64_t>(texture->blend()) << 1 | (texture->linearFilter() ? 1u : 0u));
  } else {
    key.Add(std::uint64_t{0});
  }
  key.Add(cornerRadius);
  key.Add(gradient);
  key.Add(outlineWidth);
  key.Add(outlineColor);
  key.Add(shadowColor);
  key.Add(shadowOffset);
  key.Add(shadowBlur);
}

}  // namespace orb
