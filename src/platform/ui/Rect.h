#pragma once
#include "platform/core/Math.h"

namespace orb {

/// An axis-aligned rectangle in target pixels with the origin at the TOP-LEFT of the target:
/// (x, y) is its top-left corner and y grows downwards, as the window reports the pointer.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  /// The centre point, top-left origin.
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// True when the top-left-origin point lies inside; the left and top edges are inside, the
  /// right and bottom edges outside, so two touching rectangles never both contain a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  /// Exact comparison of the four values.
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace orb
