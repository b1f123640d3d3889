#pragma once
#include "platform/core/Math.h"
#include "platform/render/Color.h"

#include <algorithm>

/// Small pixel-painting helpers shared by the procedural textures of the content layer.
namespace orb::paint {

/// Hermite step from 0 at `edge0` to 1 at `edge1`; `edge0` must differ from `edge1`.
inline float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

/// `src` composited over `dst` (straight alpha); fully transparent when both are.
inline Color Over(Color dst, Color src) {
  float a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

/// Distance from `p` to the segment `ab`, in the units of the points; a point-sized segment is a point.
inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0;
  return (ap - ab * t).Length();
}

}  // namespace orb::paint
