#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace orb {

/// The mark that tells an item level apart without colour: strokes (polylines with a pen) and
/// filled polygons in a box with y down, about 1 unit tall and centred on the origin.
struct Glyph {
  /// Polylines drawn with the pen.
  std::vector<std::vector<Vec2>> strokes;
  /// Half the stroke width, glyph units.
  float pen = 0.07f;
  /// Closed polygons, filled (even-odd).
  std::vector<std::vector<Vec2>> fills;
  /// Width of the glyph's box, glyph units.
  float width = 0.6f;
};

/// A glyph's signed distance (negative inside) sampled once on a grid, so that painting costs a
/// bilinear lookup per pixel and gives antialiased fills and outlines at any size. Only
/// distances near the outline matter; farther ones read kFar.
class GlyphField {
 public:
  /// The largest distance the field keeps, glyph units.
  static constexpr float kFar = 0.16f;
  /// Grid step, glyph units.
  static constexpr float kStep = 1.f / 96;

  /// Samples `glyph` on a grid that covers its box with a margin.
  explicit GlyphField(const Glyph& glyph);
  /// The signed distance at `p` (glyph units, y down), bilinear; kFar off the grid.
  float Sample(Vec2 p) const;

 private:
  Vec2 Cell(int x, int y) const { return {x0_ + x * kStep, y0_ + y * kStep}; }
  template <class F>
  void Visit(Vec2 a, Vec2 b, float grow, F&& f);
  void AddFill(const std::vector<Vec2>& poly);

  float x0_ = 0, y0_ = 0;
  int w_ = 0, h_ = 0;
  std::vector<float> sd_;
};

/// The glyph of `level` in skin `skin`: skin 0 prints the level's number (1 to 11), skin 1 a
/// shape whose corner count grows with the level. Arguments are not clamped.
Glyph LevelGlyph(int skin, int level);
/// The field of LevelGlyph(skin, level), made on first use and kept for the run; arguments are
/// clamped to the skins and levels.
const GlyphField& LevelGlyphField(int skin, int level);

}  // namespace orb
