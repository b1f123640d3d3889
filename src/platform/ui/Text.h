#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"

namespace orb {

/// A text label drawn with DejaVu Sans (regular or bold) inside its element's rectangle. Lines
/// are rasterised once per (text, pixel size, bold, outline, wrap) and cached while they are shown.
class Text : public Component, public Graphic {
 public:
  enum class HorizontalAlign { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };

  /// Labels let the pointer through to what lies under them unless this is set.
  Text() : Graphic(false) {}

  /// UTF-8; "\n" starts a new line. An empty text draws nothing.
  std::string text;
  /// The font's pixel height at the reference resolution; multiplied by the canvas scale.
  float fontSize = 48;
  /// DejaVu Sans Bold instead of the regular face.
  bool bold = false;
  /// Alpha fades the whole label (shadow and outline with it).
  Color color{};
  /// Where the text sits in the rectangle across.
  HorizontalAlign horizontalAlign = HorizontalAlign::Center;
  /// Middle centres the capital letters, so digits and upper case sit visually centred.
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  /// Breaks lines at spaces to fit the rectangle's width.
  bool wrap = false;
  /// Lowers the font size until a single line fits the rectangle's width.
  bool shrinkToFit = false;
  /// A copy drawn behind the text for readability; alpha 0 draws none. Offset in reference units, y up.
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, -3};
  /// A rim around the glyphs in reference units; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};

  /// Shadow, outline, then the glyphs, laid out in whole target pixels.
  void Paint(UiPainter& painter, const Rect& rect) const override;
  void AddLook(PictureHash& key) const override;
  /// Its line textures belong to the text cache, which keeps only those painted lately.
  bool KeepsTriangles() const override { return false; }
};

}  // namespace orb
