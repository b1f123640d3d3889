#include "platform/render/internal/ClipQuads.h"

#include <algorithm>

namespace orb::render_internal {
namespace {

// Corners in the order sprites and widgets add them: top-left, top-right, bottom-right,
// bottom-left (any orientation of an axis-aligned rectangle).
bool IsAxisAlignedRect(const DrawVertex* q) {
  bool across = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
  bool down = q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y;
  return across || down;
}

bool ReachesPast(const DrawVertex* q, float width, float height) {
  for (int i = 0; i < 4; ++i)
    if (q[i].x < 0 || q[i].y < 0 || q[i].x > width || q[i].y > height) return true;
  return false;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Rgba8 MixColor(Rgba8 a, Rgba8 b, float t) {
  auto one = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::clamp(Mix(static_cast<float>(x), static_cast<float>(y), t) + 0.5f, 0.f, 255.f));
  };
  return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b), one(a.a, b.a)};
}

// The vertex of the rectangle `q` at (x, y): texture coordinates and colour bilinear between
// the corners, which is exact for the affine mapping of a sprite or a widget.
DrawVertex At(const DrawVertex* q, float x, float y) {
  float minX = std::min({q[0].x, q[1].x, q[2].x}), maxX = std::max({q[0].x, q[1].x, q[2].x});
  float minY = std::min({q[0].y, q[1].y, q[2].y}), maxY = std::max({q[0].y, q[1].y, q[2].y});
  // Weights of the corners: each lies at one of minX/maxX and one of minY/maxY. A point off
  // the rectangle (the target's edge, for a quad wholly past it) takes the nearest edge's values
  // rather than reaching past the texture.
  float s = maxX > minX ? std::clamp((x - minX) / (maxX - minX), 0.f, 1.f) : 0.f;
  float t = maxY > minY ? std::clamp((y - minY) / (maxY - minY), 0.f, 1.f) : 0.f;
  const DrawVertex* corner[2][2] = {};
  for (int i = 0; i < 4; ++i) corner[q[i].x == maxX && maxX > minX][q[i].y == maxY && maxY > minY] = &q[i];
  for (auto& column : corner)
    for (auto*& c : column)
      if (!c) c = &q[0];
  auto lerp2 = [&](auto get) {
    return Mix(Mix(get(*corner[0][0]), get(*corner[1][0]), s), Mix(get(*corner[0][1]), get(*corner[1][1]), s), t);
  };
  DrawVertex v;
  v.x = x;
  v.y = y;
  v.u = lerp2([](const DrawVertex& d) { return d.u; });
  v.v = lerp2([](const DrawVertex& d) { return d.v; });
  v.color = MixColor(MixColor(corner[0][0]->color, corner[1][0]->color, s),
                     MixColor(corner[0][1]->color, corner[1][1]->color, s), t);
  return v;
}

}  // namespace

bool ClipQuadsToTarget(const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
                       float height, std::vector<DrawVertex>& out) {
  bool copied = false;
  for (int i = 0; i + 6 <= indexCount; i += 6) {
    const int b = indices[i];
    if (indices[i + 1] != b + 1 || indices[i + 2] != b + 2 || indices[i + 3] != b || indices[i + 4] != b + 2 ||
        indices[i + 5] != b + 3 || b < 0 || b + 4 > vertexCount)
      continue;
    const DrawVertex* q = vertices + b;
    if (!IsAxisAlignedRect(q) || !ReachesPast(q, width, height)) continue;
    if (!copied) {
      out.assign(vertices, vertices + vertexCount);
      copied = true;
    }
    DrawVertex cut[4];
    for (int k = 0; k < 4; ++k) cut[k] = At(q, std::clamp(q[k].x, 0.f, width), std::clamp(q[k].y, 0.f, height));
    std::copy(cut, cut + 4, out.begin() + b);
  }
  return copied;
}

}  // namespace orb::render_internal
