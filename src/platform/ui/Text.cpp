/*
 * Paints a label as textured rectangles, taking the line textures from the painter's text cache at
 * final pixel size. Paint settles size and position first, then stacks shadow, outline and glyphs.
 * AddLook folds the label's settings into the number by which UiSystem decides whether to build
 * the overlay again, so a setting that Paint reads but AddLook omits could change without a
 * repaint.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Geometry.h"
#include "platform/ui/internal/TextCache.h"
#include "platform/ui/internal/UiPainter.h"

namespace orb {

void Text::Paint(UiPainter& painter, const Rect& rect) const {
  ui_internal::TextCache* cache = painter.text();
  if (!cache || text.empty() || color.a <= 0) return;
  // Laid out in final pixels (after a pressed button's scale) so the glyphs stay pixel-aligned.
  const Rect box = painter.style.Map(rect);
  const float pixelsPerUnit = painter.canvasScale() * painter.style.scale;
  int size = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  if (size < 1) return;
  const int align = horizontalAlign == HorizontalAlign::Left ? 0 : horizontalAlign == HorizontalAlign::Right ? 2 : 1;
  // 0 stands for no wrapping, so a box narrower than one pixel is raised to 1 to keep wrapping on.
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(box.width)) : 0;
  const ui_internal::TextCache::Entry* line = cache->Get(text, size, bold, 0, wrapWidth, align);
  if (!line) return;
  if (shrinkToFit && !wrap && box.width > 0 && static_cast<float>(line->width) > box.width) {
    size = std::max(1, static_cast<int>(std::floor(static_cast<float>(size) * box.width / static_cast<float>(line->width))));
    line = cache->Get(text, size, bold, 0, 0, align);
    if (!line) return;
  }
  const float w = static_cast<float>(line->width), h = static_cast<float>(line->height);

  float x = align == 0 ? box.x : align == 2 ? box.x + box.width - w : box.x + (box.width - w) * 0.5f;
  float y = box.y;
  if (verticalAlign == VerticalAlign::Bottom) {
    y = box.y + box.height - h;
  } else if (verticalAlign == VerticalAlign::Middle) {
    // Box top 100, height 60, capHeight 30 and ascent 40 give y = 105: the baseline lies at 145
    // and the capitals span 115 to 145, around the middle at 130.
    bool oneLine = h < static_cast<float>(line->lineSkip) * 1.5f;
    // One line: the capitals' middle on the box's middle; several: the block's middle.
    y = oneLine ? box.y + box.height * 0.5f + static_cast<float>(line->capHeight) * 0.5f - static_cast<float>(line->ascent)
                : box.y + (box.height - h) * 0.5f;
  }
  x = std::round(x);
  y = std::round(y);

  // Shadow and outline fade with the label's own alpha (popups fade by it).
  if (shadowColor.a > 0) {
    // The offset's y points up but target pixels count down, hence the minus: the default -3 at 2
    // pixels per unit moves the shadow 6 pixels down.
    float dx = std::round(shadowOffset.x * pixelsPerUnit), dy = std::round(-shadowOffset.y * pixelsPerUnit);
    painter.BlitUnmapped({x + dx, y + dy, w, h}, line->texture.get(), shadowColor.WithAlpha(shadowColor.a * color.a));
  }
  if (outlineWidth > 0 && outlineColor.a > 0) {
    int rim = std::max(1, static_cast<int>(std::lround(outlineWidth * pixelsPerUnit)));
    if (const auto* outline = cache->Get(text, size, bold, rim, wrapWidth ? wrapWidth + 2 * rim : 0, align)) {
      float r = static_cast<float>(rim);
      painter.BlitUnmapped({x - r, y - r, static_cast<float>(outline->width), static_cast<float>(outline->height)},
                           outline->texture.get(), outlineColor.WithAlpha(outlineColor.a * color.a));
    }
  }
  painter.BlitUnmapped({x, y, w, h}, line->texture.get(), color);
}

void Text::AddLook(PictureHash& key) const {
  key.AddBytes(text.data(), text.size());
  key.Add(fontSize);
  key.Add(color);
  // Each setting has its own bits, so different combinations cannot collide: Center, Middle and
  // bold alone give 256 + 16 + 4 = 276.
  key.Add(static_cast<std::uint64_t>(horizontalAlign) << 8 | static_cast<std::uint64_t>(verticalAlign) << 4 |
          (bold ? 4u : 0u) | (wrap ? 2u : 0u) | (shrinkToFit ? 1u : 0u));
  key.Add(shadowColor);
  key.Add(shadowOffset);
  key.Add(outlineWidth);
  key.Add(outlineColor);
}

}  // namespace orb
