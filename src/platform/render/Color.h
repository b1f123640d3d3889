#pragma once
#include <cstdint>
#include <string_view>

namespace orb {

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  /// Parses "#RRGGBB", "#RRGGBBAA" (the '#' is optional); anything else reads as opaque magenta
  /// so a typo shows on screen instead of failing.
  static Color FromHex(std::string_view hex);
  /// The same colour with another alpha.
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  /// Scales the colour channels, not alpha (a shade of the same colour).
  friend Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
  /// Channel-wise product, alpha included (a tint applied to a texel).
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  /// Linear blend from x (t = 0) to y (t = 1), alpha included.
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

/// One RGBA8 pixel or vertex colour, as the renderer takes it.
struct Rgba8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  /// Clamps each channel of `c` to 0..1 and rounds to 8 bits.
  static Rgba8 From(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
  /// One channel: clamped to 0..1, rounded to 0..255.
  static std::uint8_t Byte(float v) {
    v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
  }
  /// Back to 0..1 channels.
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  friend bool operator==(Rgba8 x, Rgba8 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

}  // namespace orb
