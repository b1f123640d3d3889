/*
 * Paints the soft dot and the gloss spot in code on first use and keeps each for the rest of the
 * run, so callers share one texture. Both are white with their shape in alpha.
 */
#include "platform/render/internal/BuiltinTextures.h"

#include <algorithm>
#include <cmath>

#include "platform/render/internal/SphereLook.h"

namespace orb::render_internal {

Vec3 KeyLightDirection() { return Vec3{-0.45f, 0.55f, -0.70f}.Normalized(); }

Vec3 HighlightDirection() { return (KeyLightDirection() + Vec3{0, 0, -1}).Normalized(); }

const TexturePtr& SoftDotTexture() {
  static const TexturePtr dot = Texture::Make(32, 32, [](int x, int y) {
    float dx = (static_cast<float>(x) + 0.5f) / 16.f - 1.f, dy = (static_cast<float>(y) + 0.5f) / 16.f - 1.f;
    float d = std::sqrt(dx * dx + dy * dy);
    // Solid core, a short smooth edge.
    float a = std::clamp((1.f - d) / 0.35f, 0.f, 1.f);
    // Smoothstep of a: distance 0.65 from the centre gives alpha 1, 0.825 gives 0.5, and 1 or more
    // gives 0.
    return Color{1, 1, 1, a * a * (3 - 2 * a)};
  });
  return dot;
}

const TexturePtr& GlossTexture() {
  static const TexturePtr gloss = [] {
    constexpr int kSize = 64;
    Vec3 h = HighlightDirection();
    auto t = Texture::Make(kSize, kSize, [h](int x, int y) {
      float ox = ((static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f);
      // Flipped, because rows run downwards while view normals have y up.
      float oy = (1.f - (static_cast<float>(y) + 0.5f) / kSize * 2.f);
      float nx = h.x + ox * kGlossWindow, ny = h.y + oy * kGlossWindow;
      float r2 = nx * nx + ny * ny;
      if (r2 >= 1.f) return Color{1, 1, 1, 0};
      Vec3 n{nx, ny, -std::sqrt(1.f - r2)};
      float d = std::max(0.f, Vec3::Dot(n, h));
      // The window edge fades to nothing either way.
      float spec = kGlossSharp * std::pow(d, kGlossSharpPower) + kGlossSoft * std::pow(d, kGlossSoftPower);
      // 0 at the window's border and, after the factor 4 below, full from a quarter of the way in:
      // ox = 0.875 with oy = 0 gives 0.5, ox = 0.75 gives 1.
      float edge = std::clamp(1.f - std::max(std::fabs(ox), std::fabs(oy)), 0.f, 1.f);
      return Color{1, 1, 1, std::min(1.f, spec * std::min(1.f, edge * 4.f))};
    });
    return t;
  }();
  return gloss;
}

}  // namespace orb::render_internal
