#include "content/SkinArt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/Glyphs.h"
#include "content/Paint.h"

namespace orb::skin_art {
namespace {

using paint::Smooth;

constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r = 0, g = 0, b = 0;
  friend Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
  friend Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
};

Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// A table sine: painting calls it once or twice a pixel, where libm's would dominate.
float FastSin(float x) {
  constexpr int kSize = 2048;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = std::sin(2 * kPi * i / kSize);
    return t;
  }();
  float f = x / (2 * kPi);
  f -= std::floor(f);
  float fi = f * kSize;
  int i = static_cast<int>(fi);
  return Lerp(table[static_cast<size_t>(i)], table[static_cast<size_t>(i) + 1], fi - i);
}

// ---------------------------------------------------------------- painting

void Put(SkinPixels& img, int x, int y, Rgb c, float a) {
  auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  p[0] = static_cast<std::uint8_t>(Clamp01(c.r) * 255 + 0.5f);
  p[1] = static_cast<std::uint8_t>(Clamp01(c.g) * 255 + 0.5f);
  p[2] = static_cast<std::uint8_t>(Clamp01(c.b) * 255 + 0.5f);
  p[3] = static_cast<std::uint8_t>(Clamp01(a) * 255 + 0.5f);
}

// The printed glyph over a surface colour: white fill, dark outline, both antialiased over
// `aa` glyph units.
Rgb ApplyGlyph(Rgb surface, Rgb ink, Rgb paper, float sd, float outline, float aa) {
  float edge = 1 - Smooth(outline - aa, outline + aa, sd);
  float fill = 1 - Smooth(-aa, aa, sd);
  Rgb c = Mix(surface, ink, edge * 0.85f);
  return Mix(c, paper, fill);
}

}  // namespace

const Skin& SkinAt(int skin) { return kSkins[static_cast<size_t>(std::clamp(skin, 0, kSkinCount - 1))]; }

Vec3 LevelColour(int skin, int level) {
  const auto& c = SkinAt(skin).palette[static_cast<size_t>(std::clamp(level, 0, kLevels - 1))];
  return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f};
}

SkinPixels Blank(int width, int height) {
  SkinPixels img;
  img.width = width;
  img.height = height;
  img.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  return img;
}

void PaintOrbRows(int skin, int level, SkinPixels& img, int y0, int y1) {
  skin = std::clamp(skin, 0, kSkinCount - 1);
  const bool candy = SkinAt(skin).surface == Surface::Candy;
  level = std::clamp(level, 0, kLevels - 1);
  const int diameterPx = img.width;
  const Rgb base = [&] {
    Vec3 c = LevelColour(skin, level);
    return Rgb{c.x, c.y, c.z};
  }();
  const Rgb ink = base * 0.35f;
  const float centre = diameterPx / 2.f;
  const float R = centre - 1.f;  // a pixel of room for the antialiased edge
  const float outlinePx = std::max(1.5f, R * 0.07f);
  const Glyph glyph = LevelGlyph(skin, level);
  const GlyphField& field = LevelGlyphField(skin, level);
  // The glyph fills about half the orb's height, narrowed for two-digit numbers.
  const float glyphScale = R * std::min(0.95f, 1.3f / std::max(1.f, glyph.width));
  const float aaGlyph = 0.8f / glyphScale;
  // Light from the upper left, toward the viewer.
  const Vec3 light = Vec3{-0.45f, 0.6f, 0.66f}.Normalized();
  const Vec3 half = (light + Vec3{0, 0, 1}).Normalized();

  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < diameterPx; ++x) {
      float px = x + 0.5f - centre, py = y + 0.5f - centre;
      float dist = std::sqrt(px * px + py * py);
      float alpha = Clamp01(R - dist + 0.5f);
      if (alpha <= 0) continue;
      float nx = px / R, ny = -py / R;
      float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
      Vec3 n{nx, ny, nz};

      Rgb surface = base;
      if (candy) {
        // Candy: soft swirl stripes that turn with the distance from the centre.
        // sin(5 (angle + 2.2 dist / R)), the angle's part taken from (nx + i ny)^5.
        float r2 = nx * nx + ny * ny;
        float s5 = 0, c5 = 1;
        if (r2 > 1e-6f) {
          float x2 = nx * nx, y2 = ny * ny;
          float re = nx * (x2 * x2 - 10 * x2 * y2 + 5 * y2 * y2);
          float im = ny * (5 * x2 * x2 - 10 * x2 * y2 + y2 * y2);
          float r5 = r2 * r2 * std::sqrt(r2);
          c5 = re / r5;
          s5 = im / r5;
        }
        float phase = 5 * 2.2f * dist / R;
        float swirl = 0.5f + 0.5f * (s5 * FastSin(phase + kPi / 2) + c5 * FastSin(phase));
        surface = Mix(base, Mix(base, Rgb{1, 1, 1}, 0.35f), Smooth(0.55f, 0.85f, swirl) * 0.55f);
      } else {
        // Planet: tilted latitude bands, as many as the level's row in the cycle gives.
        float bands = 2.f + static_cast<float>(level % 4);
        float lat = std::asin(std::clamp(ny * 0.94f + nx * 0.34f, -1.f, 1.f));
        float band = 0.5f + 0.5f * FastSin(lat * bands * 2.f + level);
        surface = Mix(base * 0.78f, Mix(base, Rgb{1, 1, 1}, 0.18f), Smooth(0.3f, 0.7f, band));
      }

      float diffuse = std::max(0.f, Vec3::Dot(n, light));
      float shade = 0.5f + 0.6f * diffuse;
      Rgb c = surface * shade;
      float sd = field.Sample({px / glyphScale, py / glyphScale});
      c = ApplyGlyph(c, ink, Rgb{1, 1, 1} * (0.84f + 0.18f * diffuse), sd, 0.09f, aaGlyph);

      float spec = std::max(0.f, Vec3::Dot(n, half));
      spec *= spec;  // a cheap high power: ^32 for the candy, ^16 for the planet
      spec *= spec;
      spec *= spec;
      spec *= spec;
      if (candy) spec *= spec;
      c = c + Rgb{1, 1, 1} * (spec * (candy ? 0.75f : 0.35f));
      if (candy) {
        // The glossy window of a hard candy.
        float gx = nx + 0.38f, gy = ny - 0.48f;
        float gloss = 1 - Smooth(0.16f, 0.3f, std::sqrt(gx * gx * 0.7f + gy * gy * 1.6f));
        c = Mix(c, Rgb{1, 1, 1}, gloss * 0.45f);
      }
      float rim = Smooth(R - outlinePx - 0.8f, R - outlinePx + 0.4f, dist);
      c = Mix(c, ink, rim * 0.9f);
      Put(img, x, y, c, alpha);
    }
  }
}

// Rows [v0, v1) of the sphere texture into `img`, twice as wide as it is high.

void PaintSphereRows(int skin, int level, SkinPixels& img, int v0, int v1) {
  skin = std::clamp(skin, 0, kSkinCount - 1);
  const bool candy = SkinAt(skin).surface == Surface::Candy;
  level = std::clamp(level, 0, kLevels - 1);
  const int width = img.width, height = img.height;
  const Rgb base = [&] {
    Vec3 c = LevelColour(skin, level);
    return Rgb{c.x, c.y, c.z};
  }();
  const Rgb ink = base * 0.35f;
  const Rgb pale = Mix(base, Rgb{1, 1, 1}, 0.6f);
  const Glyph glyph = LevelGlyph(skin, level);
  const GlyphField& field = LevelGlyphField(skin, level);
  // The mark sits on each of the six faces of the sphere's inscribed cube, like the pips of a
  // die, so one always faces the player and every turn of the tumble shows. Its size is in
  // units of the face's tangent plane (1 = 45 degrees from the face centre).
  const float glyphScale = std::min(1.1f, 1.5f / std::max(1.f, glyph.width));
  const float aaGlyph = 1.6f * kPi / height / glyphScale;
  struct Face {
    Vec3 n, up, right;
  };
  static const std::array<Face, 6> faces = [] {
    std::array<Face, 6> f{};
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
      Vec3 up = i < 4 ? Vec3{0, 1, 0} : Vec3{0, 0, i == 4 ? 1.f : -1.f};
      // Seen from outside, the face's right is n x up.
      f[static_cast<size_t>(i)] = {normals[i], up, Vec3::Cross(normals[i], up)};
    }
    return f;
  }();

  // Everything that depends on the longitude alone, once per column.
  std::vector<float> sinLon(static_cast<size_t>(width)), cosLon(sinLon.size()), seam(sinLon.size()),
      wobble(sinLon.size());
  for (int u = 0; u < width; ++u) {
    float lon = (u + 0.5f) / width * 2 * kPi - kPi;
    sinLon[u] = std::sin(lon);
    cosLon[u] = std::cos(lon);
    // Distance, in radians, to the nearest of the four meridians between the side faces.
    float q = std::fmod(lon + kPi / 4 + 4 * kPi, kPi / 2);
    seam[u] = std::min(q, kPi / 2 - q);
    wobble[u] = 0.12f * std::sin(lon * 3 + level);
  }

  for (int v = v0; v < v1; ++v) {
    float lat = kPi / 2 - (v + 0.5f) / height * kPi;
    float cosLat = std::cos(lat), sinLat = std::sin(lat);
    for (int u = 0; u < width; ++u) {
      // The sphere model's own mapping: u = 0.5 faces the camera (-z), u grows to the right.
      Vec3 d{cosLat * sinLon[u], sinLat, -cosLat * cosLon[u]};
      Rgb c = base;
      if (candy) {
        // Candy: pale seams between the faces, narrower toward the poles like a wrapped sweet.
        float seamWidth = 0.07f;
        float meridian = seam[u] * cosLat;
        float ring = std::fabs(std::fabs(lat) - 0.85f);
        float line = std::min(std::fabs(d.y) < 0.8f ? meridian : 1.f, ring);
        c = Mix(base, pale, 1 - Smooth(seamWidth * 0.6f, seamWidth, line));
        c = Mix(c, base * 0.85f, Smooth(0.3f, 1.f, std::fabs(d.y)) * 0.4f);
      } else {
        float bands = 3.f + static_cast<float>(level % 4);
        float band = 0.5f + 0.5f * FastSin((lat + wobble[u]) * bands * 2.f);
        c = Mix(base * 0.72f, Mix(base, Rgb{1, 1, 1}, 0.2f), Smooth(0.3f, 0.7f, band));
      }
      for (auto& f : faces) {
        float dn = Vec3::Dot(d, f.n);
        if (dn < 0.55f) continue;
        Vec2 t{Vec3::Dot(d, f.right) / dn / glyphScale, -Vec3::Dot(d, f.up) / dn / glyphScale};
        c = ApplyGlyph(c, ink, Rgb{0.98f, 0.98f, 0.98f}, field.Sample(t), 0.09f, aaGlyph);
      }
      Put(img, u, v, c, 1);
    }
  }
}


Vec3 BackdropTop() { return {58 / 255.f, 66 / 255.f, 110 / 255.f}; }

Vec3 BackdropBottom() { return {24 / 255.f, 27 / 255.f, 48 / 255.f}; }

void PaintBackdropRows(SkinPixels& img, int y0, int y1) {
  const Vec3 t = BackdropTop(), b = BackdropBottom();
  const Rgb top{t.x, t.y, t.z}, bottom{b.x, b.y, b.z};
  const float last = static_cast<float>(std::max(1, img.height - 1));
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width; ++x) Put(img, x, y, Mix(top, bottom, Smooth(0, 1, y / last)), 1);
}

SkinPixels PaintDashedLine(int width, int height) {
  width = std::max(width, 2);
  height = std::max(height, 2);
  SkinPixels img = Blank(width, height);
  const float dash = height * 3.f, gap = height * 2.f;
  for (int y = 0; y < height; ++y) {
    float vy = 1 - std::fabs((y + 0.5f) / height * 2 - 1);
    for (int x = 0; x < width; ++x) {
      float phase = std::fmod(x + 0.5f, dash + gap);
      float inDash = Smooth(0, 1, phase) * (1 - Smooth(dash - 1, dash, phase));
      Put(img, x, y, Rgb{1, 0.93f, 0.95f}, inDash * Smooth(0, 0.5f, vy) * 0.85f);
    }
  }
  return img;
}

SkinPixels PaintGuideRing(int size) {
  size = std::max(size, 8);
  SkinPixels img = Blank(size, size);
  const float c = size / 2.f, width = size / 28.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      const float edge = c - 1 - width;  // the ring's middle, its outer side just inside the square
      const float ring = 1 - Smooth(width * 0.5f, width * 1.5f, std::fabs(d - edge));
      const float fill = d < edge ? 0.12f : 0;
      Put(img, x, y, Rgb{1, 1, 1}, std::max(ring, fill));
    }
  return img;
}

// ---------------------------------------------------------------- shared textures

}  // namespace orb::skin_art
