/*
 * Builds each shape from closed outlines of points and appends the triangles to out_. Path makes
 * an outline, Fan fills one from its centre, and Ring joins two with an alpha on each; a ring that
 * ends at alpha 0 is what smooths an edge or blurs a shadow. The style is read while vertices are
 * added, so it must be set before a shape is drawn. The pathA_ to pathC_ buffers are scratch space
 * that the rounded shapes overwrite.
 */
#include "platform/ui/internal/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace orb {
namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr int kMaxSegments = 24;

// The rectangle moved outwards by d on every side (inwards for negative d), never inside out.
Rect Grow(const Rect& r, float d) {
  Rect g{r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d};
  // Shrinking past the middle leaves a line at the centre: width 10 with d = -6 would give -2, so
  // x moves to the middle and the width becomes 0.
  if (g.width < 0) g = {r.x + r.width * 0.5f, g.y, 0, g.height};
  if (g.height < 0) g = {g.x, r.y + r.height * 0.5f, g.width, 0};
  return g;
}

Vec2 UvOf(Vec2 p, const Rect& r, const Texture* tex) {
  if (!tex) return {};
  float u = r.width > 0 ? (p.x - r.x) / r.width : 0, v = r.height > 0 ? (p.y - r.y) / r.height : 0;
  // Fringe points lie just outside r; the clamp gives them the edge's coordinate instead of one
  // beyond the texture.
  return {std::clamp(u, 0.f, 1.f), std::clamp(v, 0.f, 1.f)};
}

// Unit directions from 0 to 90 degrees in `segments` steps, made once per step count.
const std::vector<Vec2>& QuarterArc(int segments) {
  static std::vector<Vec2> arcs[kMaxSegments + 1];
  // The array never resizes, so the returned reference stays valid. An arc holds one point more
  // than its segments, both ends included.
  std::vector<Vec2>& arc = arcs[std::clamp(segments, 1, kMaxSegments)];
  if (arc.empty()) {
    int n = std::clamp(segments, 1, kMaxSegments);
    for (int i = 0; i <= n; ++i) {
      float a = kHalfPi * static_cast<float>(i) / static_cast<float>(n);
      arc.push_back({std::cos(a), std::sin(a)});
    }
  }
  return arc;
}

}  // namespace

Rect PaintStyle::Map(const Rect& r) const {
  return {r.x * scale + shift.x, r.y * scale + shift.y, r.width * scale, r.height * scale};
}

Color PaintStyle::Apply(Color c) const {
  // The weights add up to 1, so a grey keeps its value at any saturation. Pure red at saturation 0
  // becomes 0.3 in each channel, before brightness.
  float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  auto channel = [&](float v) { return (grey + (v - grey) * saturation) * brightness; };
  return {channel(c.r), channel(c.g), channel(c.b), c.a * alpha};
}

PaintStyle PaintStyle::ScaledAbout(Vec2 centre, float s) const {
  PaintStyle p = *this;
  p.scale = scale * s;
  // Chosen so that `centre` lands where it did before. With scale 2, no shift, centre 10 and s =
  // 0.5, the new scale is 1 and the shift 10, and 10 still maps to 20.
  p.shift = {centre.x * (1 - s) * scale + shift.x, centre.y * (1 - s) * scale + shift.y};
  return p;
}

Color UiPainter::Fill::At(float y) const {
  if (height <= 0) return top;
  return Color::Lerp(top, bottom, std::clamp((y - y0) / height, 0.f, 1.f));
}

int UiPainter::Segments(float radius, float maxError) const {
  // Enough segments that no chord strays more than maxError target pixels from the true arc.
  float r = radius * style.scale;
  // Also keeps a zero or negative radius away from the division and acos below.
  if (r <= maxError) return 1;
  // A chord over angle step strays r * (1 - cos(step / 2)) from its arc; this solves that for
  // step. With r = 10 and maxError = 0.08, step is about 0.253 and a quarter turn needs 7
  // segments.
  float step = 2 * std::acos(1 - maxError / r);
  return std::clamp(static_cast<int>(std::ceil(kHalfPi / step)), 1, kMaxSegments);
}

// Writes 4 * (segments + 1) points whatever the radius, for segments from 1 to kMaxSegments. A
// zero radius repeats the corner points rather than dropping them, so outlines made with one step
// count match point for point, as Ring needs.
void UiPainter::Path(const Rect& r, float radius, int segments, std::vector<Vec2>& out) const {
  out.clear();
  float rad = std::clamp(radius, 0.f, std::max(0.f, std::min(r.width, r.height) * 0.5f));
  // Corner centres clockwise on screen (y down) from the top-left, each swept by a quarter turn
  // that starts pointing left, up, right and down in turn.
  const Vec2 centres[4] = {{r.x + rad, r.y + rad},
                           {r.x + r.width - rad, r.y + rad},
                           {r.x + r.width - rad, r.y + r.height - rad},
                           {r.x + rad, r.y + r.height - rad}};
  const std::vector<Vec2>& arc = QuarterArc(segments);
  for (int c = 0; c < 4; ++c)
    for (Vec2 d : arc) {
      // The arc from 0 to 90 degrees turned by (c + 2) quarter turns.
      Vec2 t = c == 0 ? Vec2{-d.x, -d.y} : c == 1 ? Vec2{d.y, -d.x} : c == 2 ? d : Vec2{-d.y, d.x};
      out.push_back({centres[c].x + t.x * rad, centres[c].y + t.y * rad});
    }
}

void UiPainter::Vertex(Vec2 p, Color c, Vec2 uv) { Vertex(p, Rgba8::From(style.Apply(c)), uv); }

// Takes a colour that has already been through style.Apply; only the position is still mapped.
void UiPainter::Vertex(Vec2 p, Rgba8 c, Vec2 uv) {
  Vec2 m = style.Map(p);
  out_.AddVertex({m.x, m.y, c, uv.x, uv.y});
}

// Relies on the path being convex around `centre`, as the outlines from Path are.
void UiPainter::Fan(const std::vector<Vec2>& path, Vec2 centre, const Fill& fill, const Rect& uvRect,
                    const Texture* tex) {
  int base = out_.Begin(tex);
  Vertex(centre, fill.At(centre.y), UvOf(centre, uvRect, tex));
  if (fill.Uniform()) {
    Rgba8 c = Rgba8::From(style.Apply(fill.top));
    for (Vec2 p : path) Vertex(p, c, UvOf(p, uvRect, tex));
  } else {
    for (Vec2 p : path) Vertex(p, fill.At(p.y), UvOf(p, uvRect, tex));
  }
  int n = static_cast<int>(path.size());
  // The centre is vertex `base` and the path starts at base + 1; the modulo joins the last point
  // to the first.
  for (int i = 0; i < n; ++i) out_.AddTriangle(base, base + 1 + i, base + 1 + (i + 1) % n);
}

// Point i of `a` is joined to point i of `b`, so both must have the same length and starting
// corner.
void UiPainter::Ring(const std::vector<Vec2>& a, float alphaA, const std::vector<Vec2>& b, float alphaB,
                     const Fill& fill, const Rect& uvRect, const Texture* tex) {
  int base = out_.Begin(tex);
  int n = static_cast<int>(a.size());
  if (fill.Uniform()) {
    Rgba8 ca = Rgba8::From(style.Apply(fill.top.WithAlpha(fill.top.a * alphaA)));
    Rgba8 cb = Rgba8::From(style.Apply(fill.top.WithAlpha(fill.top.a * alphaB)));
    for (Vec2 p : a) Vertex(p, ca, UvOf(p, uvRect, tex));
    for (Vec2 p : b) Vertex(p, cb, UvOf(p, uvRect, tex));
  } else {
    for (Vec2 p : a) {
      Color c = fill.At(p.y);
      Vertex(p, c.WithAlpha(c.a * alphaA), UvOf(p, uvRect, tex));
    }
    for (Vec2 p : b) {
      Color c = fill.At(p.y);
      Vertex(p, c.WithAlpha(c.a * alphaB), UvOf(p, uvRect, tex));
    }
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    out_.AddTriangle(base + i, base + j, base + n + j);
    out_.AddTriangle(base + i, base + n + j, base + n + i);
  }
}

void UiPainter::RoundedRect(const Rect& r, float radius, Color top, Color bottom, const Texture* texture) {
  if (r.width <= 0 || r.height <= 0) return;
  // Tested after the style, so an element faded out by its alpha adds no geometry.
  if (style.Apply(top).a <= 0 && style.Apply(bottom).a <= 0) return;
  Fill fill{top, bottom, r.y, r.height};
  if (radius * style.scale < 0.5f) {
    // Square corners: two triangles that cover exactly the rectangle's pixels.
    int base = out_.Begin(texture);
    Vertex({r.x, r.y}, top, {0, 0});
    Vertex({r.x + r.width, r.y}, top, {1, 0});
    Vertex({r.x + r.width, r.y + r.height}, bottom, {1, 1});
    Vertex({r.x, r.y + r.height}, bottom, {0, 1});
    out_.AddTriangle(base, base + 1, base + 2);
    out_.AddTriangle(base, base + 2, base + 3);
    return;
  }
  // The body stops half a pixel inside the edge; a one-pixel fringe fades out across it.
  float f = 0.5f / style.scale;
  int segments = Segments(radius);
  // Inset and radius change by the same amount, which keeps the corner arcs concentric and the
  // fringe evenly wide. Both outlines share `segments` for Ring.
  Path(Grow(r, -f), radius - f, segments, pathA_);
  Fan(pathA_, r.Center(), fill, r, texture);
  Path(Grow(r, f), radius + f, segments, pathB_);
  Ring(pathA_, 1, pathB_, 0, fill, r, texture);
}

void UiPainter::RoundedOutline(const Rect& r, float radius, float width, Color color) {
  if (r.width <= 0 || r.height <= 0 || width <= 0 || style.Apply(color).a <= 0) return;
  Fill fill{color, color, r.y, r.height};
  float f = 0.5f / style.scale;
  int segments = Segments(radius);
  Path(Grow(r, f), radius + f, segments, pathA_);
  if (width * style.scale < 1) {
    // Thinner than a pixel: a faint line of matching coverage.
    float coverage = width * style.scale;
    Path(Grow(r, -width * 0.5f), radius - width * 0.5f, segments, pathB_);
    Path(Grow(r, -width - f), radius - width - f, segments, pathC_);
    // Alpha rises from 0 outside to `coverage` on the line's middle and falls to 0 inside; a width
    // of 0.4 pixels peaks at 0.4 of the colour's alpha.
    Ring(pathA_, 0, pathB_, coverage, fill, r, nullptr);
    Ring(pathB_, coverage, pathC_, 0, fill, r, nullptr);
    return;
  }
  // At scale 1 a width of 3 puts the four outlines at +0.5, -0.5, -2.5 and -3.5 from the edge,
  // with alphas 0, 1, 1 and 0. At a width of one pixel the two middle ones coincide.
  Path(Grow(r, -f), radius - f, segments, pathB_);
  Ring(pathA_, 0, pathB_, 1, fill, r, nullptr);
  Path(Grow(r, -(width - f)), radius - (width - f), segments, pathC_);
  Ring(pathB_, 1, pathC_, 1, fill, r, nullptr);
  // pathA_ can be reused because its ring has already been added.
  Path(Grow(r, -(width + f)), radius - (width + f), segments, pathA_);
  Ring(pathC_, 1, pathA_, 0, fill, r, nullptr);
}

void UiPainter::SoftShadow(const Rect& r, float radius, float blur, Color color) {
  if (r.width <= 0 || r.height <= 0 || style.Apply(color).a <= 0) return;
  Fill fill{color, color, r.y, r.height};
  // A Gaussian edge of sigma = blur / 4, sampled at -2, -1, 0, 1, 2 sigma around the outline.
  float sigma = std::max(blur, 1.f / style.scale) * 0.25f;
  static constexpr float kStop[5] = {-2, -1, 0, 1, 2};
  // Close to the Gaussian's cumulative values, with the ends set to exactly 1 and 0 so that the
  // fade meets the solid body and the background without a step.
  static constexpr float kAlpha[5] = {1, 0.84f, 0.5f, 0.16f, 0};
  // Counted for the outermost, largest arc and used for all five outlines.
  int segments = Segments(radius + 2 * sigma, 0.5f);  // a blurred edge hides more
  Path(Grow(r, kStop[0] * sigma), radius + kStop[0] * sigma, segments, pathA_);
  Fan(pathA_, r.Center(), fill, r, nullptr);
  for (int i = 1; i < 5; ++i) {
    Path(Grow(r, kStop[i] * sigma), radius + kStop[i] * sigma, segments, pathB_);
    Ring(pathA_, kAlpha[i - 1], pathB_, kAlpha[i], fill, r, nullptr);
    // The outer outline becomes the next ring's inner one.
    pathA_.swap(pathB_);
  }
}

void UiPainter::BlitUnmapped(const Rect& r, const Texture* texture, Color color) {
  if (r.width <= 0 || r.height <= 0) return;
  Rgba8 c = Rgba8::From(style.Apply(color));
  if (c.a == 0) return;
  int base = out_.Begin(texture);
  // Added straight to the buffer, since Vertex would map the position by the style.
  out_.AddVertex({r.x, r.y, c, 0, 0});
  out_.AddVertex({r.x + r.width, r.y, c, 1, 0});
  out_.AddVertex({r.x + r.width, r.y + r.height, c, 1, 1});
  out_.AddVertex({r.x, r.y + r.height, c, 0, 1});
  out_.AddTriangle(base, base + 1, base + 2);
  out_.AddTriangle(base, base + 2, base + 3);
}

}  // namespace orb
