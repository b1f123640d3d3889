#include "content/Glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/Paint.h"
#include "content/SkinArt.h"

namespace orb {
namespace {

constexpr float kPi = 3.14159265358979f;

// An arc of an ellipse, angles in degrees counter-clockwise as seen (y grows downward).
void Arc(std::vector<Vec2>& out, float cx, float cy, float rx, float ry, float a0, float a1, int n = 14) {
  for (int i = 0; i <= n; ++i) {
    float a = (a0 + (a1 - a0) * i / n) * kPi / 180.f;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
}

// Digits in a 0.6 x 1 box, y down; the caller centres them.
std::vector<std::vector<Vec2>> DigitStrokes(int digit) {
  std::vector<std::vector<Vec2>> s(1);
  auto& a = s[0];
  switch (digit) {
    case 0: Arc(a, 0.3f, 0.5f, 0.28f, 0.48f, 0, 360, 28); break;
    case 1: a = {{0.12f, 0.2f}, {0.36f, 0.02f}, {0.36f, 0.98f}}; break;
    case 2:
      Arc(a, 0.3f, 0.29f, 0.27f, 0.27f, 160, -35);
      a.push_back({0.03f, 0.98f});
      a.push_back({0.58f, 0.98f});
      break;
    case 3:
      Arc(a, 0.3f, 0.26f, 0.25f, 0.24f, 155, -90);
      s.emplace_back();
      Arc(s[1], 0.3f, 0.74f, 0.28f, 0.24f, 90, -155);
      break;
    case 4: a = {{0.44f, 0.98f}, {0.44f, 0.02f}, {0.02f, 0.68f}, {0.6f, 0.68f}}; break;
    case 5:
      a = {{0.56f, 0.02f}, {0.1f, 0.02f}, {0.06f, 0.45f}};
      Arc(a, 0.29f, 0.68f, 0.29f, 0.3f, 130, -150);
      break;
    case 6:
      Arc(a, 0.3f, 0.7f, 0.28f, 0.28f, 0, 360, 24);
      s.emplace_back();
      Arc(s[1], 0.62f, 0.72f, 0.6f, 0.7f, 100, 178);
      break;
    case 7: a = {{0.02f, 0.02f}, {0.58f, 0.02f}, {0.2f, 0.98f}}; break;
    case 8:
      Arc(a, 0.3f, 0.26f, 0.23f, 0.24f, 0, 360, 22);
      s.emplace_back();
      Arc(s[1], 0.3f, 0.73f, 0.28f, 0.25f, 0, 360, 24);
      break;
    default: {  // 9 is a 6 turned half a turn
      s = DigitStrokes(6);
      for (auto& line : s)
        for (auto& p : line) p = {0.6f - p.x, 1.f - p.y};
      break;
    }
  }
  return s;
}

// The number `value` as stroke digits, centred on the origin, 1 unit tall.
Glyph NumberGlyph(int value) {
  Glyph g;
  std::string text = std::to_string(value);
  const float advance = 0.72f;
  float total = advance * (text.size() - 1) + 0.6f;
  for (size_t i = 0; i < text.size(); ++i) {
    for (auto& line : DigitStrokes(text[i] - '0')) {
      for (auto& p : line) p = {p.x + advance * i - total / 2, p.y - 0.5f};
      g.strokes.push_back(line);
    }
  }
  // 6 and 9 carry a bar below them, so that a tumbling orb never reads one as the other.
  if (value == 6 || value == 9) g.strokes.push_back({{-0.24f, 0.68f}, {0.24f, 0.68f}});
  g.width = total;
  return g;
}

std::vector<Vec2> RegularPolygon(int sides, float radius, float turnDeg) {
  std::vector<Vec2> out;
  for (int i = 0; i < sides; ++i) {
    float a = (turnDeg + 360.f * i / sides) * kPi / 180.f;
    out.push_back({radius * std::cos(a), -radius * std::sin(a)});
  }
  return out;
}

std::vector<Vec2> Star(int points, float outer, float inner) {
  std::vector<Vec2> out;
  for (int i = 0; i < points * 2; ++i) {
    float a = (90.f + 180.f * i / points) * kPi / 180.f;
    float r = i % 2 ? inner : outer;
    out.push_back({r * std::cos(a), -r * std::sin(a)});
  }
  return out;
}

// The polygon as a stroke that returns to its first corner.
std::vector<Vec2> Closed(std::vector<Vec2> polygon) {
  polygon.push_back(polygon.front());
  return polygon;
}

// The second skin marks levels with shapes whose corner count grows with the level. The
// polygons from three to six corners alternate filled and outlined: filled ones of neighbouring
// corner counts are nearly the same blot on a small orb.
Glyph ShapeGlyph(int level) {
  Glyph g;
  g.width = 1;
  switch (level) {
    case 0: g.fills.push_back(RegularPolygon(24, 0.22f, 0)); break;
    case 1: g.fills.push_back({{-0.42f, -0.12f}, {0.42f, -0.12f}, {0.42f, 0.12f}, {-0.42f, 0.12f}}); break;
    case 2: g.fills.push_back(RegularPolygon(3, 0.48f, 90)); break;
    case 3: g.strokes.push_back(Closed(RegularPolygon(4, 0.42f, 45))); break;
    case 4: g.fills.push_back(RegularPolygon(5, 0.46f, 90)); break;
    case 5: g.strokes.push_back(Closed(RegularPolygon(6, 0.42f, 0))); break;
    case 6: g.fills.push_back(Star(4, 0.52f, 0.17f)); break;
    case 7: g.fills.push_back(Star(5, 0.52f, 0.22f)); break;
    case 8: g.fills.push_back(Star(6, 0.52f, 0.26f)); break;
    case 9: {
      g.strokes.emplace_back();
      Arc(g.strokes.back(), 0, 0, 0.36f, 0.36f, 0, 360, 36);
      g.pen = 0.1f;
      g.fills.push_back(RegularPolygon(16, 0.12f, 0));
      break;
    }
    default: g.fills.push_back(Star(8, 0.55f, 0.3f)); break;
  }
  return g;
}

}  // namespace

GlyphField::GlyphField(const Glyph& g) {
  x0_ = -g.width / 2 - 0.45f;
  y0_ = -0.85f;
  w_ = static_cast<int>((g.width + 0.9f) / kStep) + 2;
  h_ = static_cast<int>(1.7f / kStep) + 2;
  sd_.assign(static_cast<size_t>(w_) * h_, kFar);
  for (auto& line : g.strokes)
    for (size_t i = 0; i + 1 < line.size(); ++i)
      Visit(line[i], line[i + 1], g.pen, [&](size_t k, float d) { sd_[k] = std::min(sd_[k], d - g.pen); });
  for (auto& poly : g.fills) AddFill(poly);
}

float GlyphField::Sample(Vec2 p) const {
  float fx = (p.x - x0_) / kStep, fy = (p.y - y0_) / kStep;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  if (ix < 0 || iy < 0 || ix + 1 >= w_ || iy + 1 >= h_) return kFar;
  float tx = fx - ix, ty = fy - iy;
  auto at = [&](int x, int y) { return sd_[static_cast<size_t>(y) * w_ + x]; };
  return Lerp(Lerp(at(ix, iy), at(ix + 1, iy), tx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

// Calls f(cell index, distance to the segment) for every cell near the segment.
template <class F>
void GlyphField::Visit(Vec2 a, Vec2 b, float grow, F&& f) {
  float m = kFar + grow;
  int xa = std::max(0, static_cast<int>((std::min(a.x, b.x) - m - x0_) / kStep));
  int xb = std::min(w_ - 1, static_cast<int>((std::max(a.x, b.x) + m - x0_) / kStep) + 1);
  int ya = std::max(0, static_cast<int>((std::min(a.y, b.y) - m - y0_) / kStep));
  int yb = std::min(h_ - 1, static_cast<int>((std::max(a.y, b.y) + m - y0_) / kStep) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) f(static_cast<size_t>(y) * w_ + x, paint::SegmentDistance(Cell(x, y), a, b));
}

void GlyphField::AddFill(const std::vector<Vec2>& poly) {
  std::vector<float> edge(sd_.size(), kFar);
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    Visit(poly[j], poly[i], 0, [&](size_t k, float d) { edge[k] = std::min(edge[k], d); });
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Vec2 p = Cell(x, y);
      bool inside = false;
      for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
          inside = !inside;
      size_t k = static_cast<size_t>(y) * w_ + x;
      sd_[k] = std::min(sd_[k], inside ? -edge[k] : edge[k]);
    }
}

Glyph LevelGlyph(int skin, int level) {
  return skin_art::SkinAt(skin).glyphs == skin_art::GlyphStyle::Numbers ? NumberGlyph(level + 1) : ShapeGlyph(level);
}

// Fields are shared by the sprite and the sphere texture of a level and made once.
const GlyphField& LevelGlyphField(int skin, int level) {
  static std::array<std::array<std::unique_ptr<GlyphField>, skin_art::kLevels>, skin_art::kSkinCount> cache;
  skin = std::clamp(skin, 0, skin_art::kSkinCount - 1);
  level = std::clamp(level, 0, skin_art::kLevels - 1);
  auto& slot = cache[static_cast<size_t>(skin)][static_cast<size_t>(level)];
  if (!slot) slot = std::make_unique<GlyphField>(LevelGlyph(skin, level));
  return *slot;
}

}  // namespace orb
