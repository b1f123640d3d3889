#include "content/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "content/Paint.h"

namespace orb {
namespace {

using paint::Over;
using paint::SegmentDistance;
using paint::Smooth;

// Signed distance to a convex polygon given clockwise on screen (y down), negative inside.
float ConvexDistance(Vec2 p, std::initializer_list<Vec2> points) {
  const Vec2* v = points.begin();
  size_t n = points.size();
  float d = -1e9f;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = v[i], b = v[(i + 1) % n];
    Vec2 e = b - a;
    float len = e.Length();
    // Outward normal of an edge that runs clockwise on screen.
    Vec2 normal{e.y / len, -e.x / len};
    Vec2 ap = p - a;
    d = std::max(d, ap.x * normal.x + ap.y * normal.y);
  }
  return d;
}

// Glyph coverage at a point of the -1..1 square (y down): 0 outside, 1 inside.
using Coverage = float (*)(Vec2 p, float aa);

float Speaker(Vec2 p, float aa) {
  float body = ConvexDistance(p, {{-0.50f, -0.20f}, {-0.22f, -0.20f}, {-0.22f, 0.20f}, {-0.50f, 0.20f}});
  float cone = ConvexDistance(p, {{-0.26f, -0.20f}, {0.06f, -0.48f}, {0.06f, 0.48f}, {-0.26f, 0.20f}});
  float d = std::min(body, cone);
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

float SpeakerOn(Vec2 p, float aa) {
  float cover = Speaker(p, aa);
  const Vec2 c{0.06f, 0};
  Vec2 q = p - c;
  float angle = std::atan2(q.y, q.x);
  if (std::fabs(angle) < 0.85f && q.x > 0) {
    float r = q.Length();
    for (float radius : {0.26f, 0.46f}) {
      float d = std::fabs(r - radius) - 0.065f;
      cover = std::max(cover, 1 - Smooth(-aa * 0.5f, aa * 0.5f, d));
    }
  }
  return cover;
}

float SpeakerOff(Vec2 p, float aa) {
  float cover = Speaker(p, aa);
  const Vec2 c{0.40f, 0};
  const float h = 0.17f;
  float d = std::min(SegmentDistance(p, {c.x - h, c.y - h}, {c.x + h, c.y + h}),
                     SegmentDistance(p, {c.x - h, c.y + h}, {c.x + h, c.y - h})) -
            0.065f;
  return std::max(cover, 1 - Smooth(-aa * 0.5f, aa * 0.5f, d));
}

float Power(Vec2 p, float aa) {
  float r = p.Length();
  float ring = std::fabs(r - 0.42f) - 0.075f;
  // The ring opens at the top (y down: negative y), where the bar stands.
  float angleFromUp = std::atan2(p.x, -p.y);
  if (std::fabs(angleFromUp) < 0.62f) ring = 1;
  float bar = SegmentDistance(p, {0, -0.56f}, {0, -0.10f}) - 0.075f;
  float d = std::min(ring, bar);
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

float Play(Vec2 p, float aa) {
  float d = ConvexDistance(p, {{-0.30f, -0.46f}, {0.52f, 0.0f}, {-0.30f, 0.46f}});
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

Coverage CoverageOf(IconGlyph glyph) {
  switch (glyph) {
    case IconGlyph::SpeakerOn: return SpeakerOn;
    case IconGlyph::SpeakerOff: return SpeakerOff;
    case IconGlyph::Power: return Power;
    case IconGlyph::Play: break;
  }
  return Play;
}

// The glyph's coverage where it can have any, without working it out where it cannot: most of a
// face lies outside its glyph.
float Cover(Coverage glyph, Vec2 p, float aa) {
  const float reach = kIconGlyphExtent + aa * 0.5f;
  return std::fabs(p.x) > reach || std::fabs(p.y) > reach ? 0.f : glyph(p, aa);
}

}  // namespace

float IconGlyphCoverage(IconGlyph glyph, Vec2 p, float aa) { return CoverageOf(glyph)(p, aa); }

TexturePtr IconFace(Color face, IconGlyph which, float glyphScale) {
  Coverage glyph = CoverageOf(which);
  constexpr int kSize = 192;
  const Color top = face * 1.12f, bottom = face * 0.86f;
  const float c = kSize * 0.5f;
  const float aa = 2.f / kSize / glyphScale;
  auto texture = std::make_shared<Texture>(kSize, kSize);
  std::uint8_t* pixel = texture->mutablePixels();
  // Painted row by row: the face is one colour along a row, and most of it lies outside the
  // glyph and its shadow.
  for (int y = 0; y < kSize; ++y) {
    Color ground = Color::Lerp(top, bottom, static_cast<float>(y) / kSize);
    ground.a = 1;
    const Rgba8 plain = Rgba8::From(ground);
    const float py = (static_cast<float>(y) + 0.5f - c) / c;
    for (int x = 0; x < kSize; ++x, pixel += 4) {
      Vec2 p{(static_cast<float>(x) + 0.5f - c) / c, py};
      Rgba8 out = plain;
      // Over an opaque colour a coverage of 0 leaves it as it is.
      const float shadow = Cover(glyph, Vec2{p.x, p.y - 0.05f} * (1 / glyphScale), aa * 3);
      const float cover = Cover(glyph, p * (1 / glyphScale), aa);
      if (shadow > 0 || cover > 0) {
        Color mixed = ground;
        if (shadow > 0) mixed = Over(mixed, Color{0, 0, 0, 0.22f * shadow});
        if (cover > 0) mixed = Over(mixed, Color{1, 1, 1, cover});
        out = Rgba8::From(mixed);
      }
      pixel[0] = out.r, pixel[1] = out.g, pixel[2] = out.b, pixel[3] = out.a;
    }
  }
  texture->MarkChanged();
  return texture;
}

TexturePtr GlyphDisc(Color ink, IconGlyph which) {
  Coverage glyph = CoverageOf(which);
  constexpr int kSize = 160;
  return Texture::Make(kSize, kSize, [ink, glyph](int x, int y) {
    const float c = kSize * 0.5f;
    Vec2 p{(static_cast<float>(x) + 0.5f - c) / c, (static_cast<float>(y) + 0.5f - c) / c};
    const float aa = 2.f / kSize;
    float disc = 1 - Smooth(0.98f - aa, 0.98f, p.Length());
    Color out{1, 1, 1, disc};
    out = Over(out, ink.WithAlpha(disc * Cover(glyph, p * (1 / 0.75f), aa / 0.75f)));
    return out;
  });
}

TexturePtr BombIcon() {
  static TexturePtr icon = Texture::Make(128, 128, [](int x, int y) {
    Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    Color out{0, 0, 0, 0};
    // Fuse: a thick arc from the cap up to the spark.
    {
      Vec2 c{104, 42};
      float d = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - 22.f);
      bool onArc = p.x < c.x && p.y < c.y + 4;
      if (onArc) out = Over(out, Color::FromHex("#C98B4A").WithAlpha(1 - Smooth(3.f, 4.5f, d)));
    }
    // Cap.
    {
      Vec2 c{84, 44};
      Vec2 q{(p.x - c.x + p.y - c.y) * 0.7071f, (p.y - c.y - p.x + c.x) * 0.7071f};
      float d = std::max(std::fabs(q.x) - 13.f, std::fabs(q.y) - 9.f);
      out = Over(out, Color::FromHex("#8A90A8").WithAlpha(1 - Smooth(-0.75f, 0.75f, d)));
    }
    // Body with a soft highlight.
    {
      Vec2 c{58, 74};
      float r = std::hypot(p.x - c.x, p.y - c.y);
      float a = 1 - Smooth(41.f, 42.5f, r);
      float light = std::clamp(1 - std::hypot(p.x - 44, p.y - 58) / 40.f, 0.f, 1.f);
      Color body = Color::Lerp(Color::FromHex("#272A3C"), Color::FromHex("#6C7396"), light * light);
      out = Over(out, body.WithAlpha(a));
      float spec = 1 - Smooth(4.f, 8.f, std::hypot(p.x - 42, p.y - 56));
      out = Over(out, Color{1, 1, 1, 0.8f * spec * a});
    }
    // Spark: a glowing star at the fuse's end.
    {
      Vec2 c{104, 20};
      float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
      float star = std::min(dx * dy, std::fabs(dx - dy) * (dx + dy) * 0.5f);
      float r = std::hypot(dx, dy);
      float glow = std::clamp(1 - r / 18.f, 0.f, 1.f);
      out = Over(out, Color::FromHex("#FF8A2A").WithAlpha(glow * glow));
      float core = (1 - Smooth(10.f, 40.f, star)) * (1 - Smooth(10.f, 17.f, r));
      out = Over(out, Color::FromHex("#FFF2A8").WithAlpha(std::max(core, 1 - Smooth(4.f, 6.f, r))));
    }
    return out;
  });
  return icon;
}

}  // namespace orb
