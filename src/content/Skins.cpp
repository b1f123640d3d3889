/*
 * Hands out textures from one process-wide cache in which a null slot means "not asked for yet".
 * The first request for a slot creates the texture through TexturePainter with a painting
 * callback; later requests return the same pointer, and for orbs also pass on how soon the pixels
 * are wanted. Orb sprites share one pixel scale, which has to be set before the first of them is
 * requested. Sphere textures and the single textures do not depend on that scale.
 */
#include "content/Skins.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orb {
namespace {

using skin_art::PaintBackdropRows;
using skin_art::PaintDashedLine;
using skin_art::PaintGuideRing;
using skin_art::PaintOrbRows;
using skin_art::PaintSphereRows;

// pixelsPerUnitFixed turns true once and is not reset, so cached sprites cannot end up painted at
// different scales.
struct TextureCache {
  float pixelsPerUnit = 96;
  bool pixelsPerUnitFixed = false;
  std::array<std::array<TexturePtr, Skins::kLevels>, Skins::kSkinCount> sprites{};
  std::array<std::array<TexturePtr, Skins::kLevels>, Skins::kSkinCount> spheres{};
  TexturePtr dashed, ring, backdrop;
};

// Never destroyed: textures may be released by a renderer only while the platform is up, and
// a scene reload must find them again.
TextureCache& Cache() {
  static auto* cache = new TextureCache();
  return *cache;
}

// Levels 0 to 2 get 128 pixels, 3 to 6 get 256 and higher ones 512; the height is half of that, so
// level 4 is 256 x 128.
int SphereTextureWidth(int level) { return level < 3 ? 128 : level < 7 ? 256 : 512; }

}  // namespace

void Skins::SetSpritePixelsPerUnit(float pixelsPerUnit) {
  auto& cache = Cache();
  // The first positive value wins, clamped to 32 to 256 (300 becomes 256). Zero or a negative
  // value is ignored and leaves the scale open for a later call.
  if (cache.pixelsPerUnitFixed || pixelsPerUnit <= 0) return;
  cache.pixelsPerUnit = std::clamp(pixelsPerUnit, 32.f, 256.f);
  cache.pixelsPerUnitFixed = true;
}

float Skins::SpriteWorldSize(float radius) {
  // Must stay the same formula as in OrbSprite, or the quad would stretch the sprite. At 96 pixels
  // per unit a radius of 0.5 gives 96 + 2 = 98 pixels, about 1.02 units.
  int d = static_cast<int>(std::ceil(2 * radius * Cache().pixelsPerUnit)) + 2;
  return static_cast<float>(d) / Cache().pixelsPerUnit;
}

TexturePtr Skins::OrbSprite(int skin, int level, float radius, Paint when) {
  auto& cache = Cache();
  cache.pixelsPerUnitFixed = true;
  skin = std::clamp(skin, 0, kSkinCount - 1);
  level = std::clamp(level, 0, kLevels - 1);
  // The slot is keyed by skin and level alone: the radius counts only on the request that creates
  // the texture.
  auto& slot = cache.sprites[static_cast<size_t>(skin)][static_cast<size_t>(level)];
  if (!slot) {
    int d = static_cast<int>(std::ceil(2 * radius * cache.pixelsPerUnit)) + 2;
    slot = TexturePainter::Make(d, d, [=](SkinPixels& img, int y0, int y1) { PaintOrbRows(skin, level, img, y0, y1); }, when);
  } else {
    TexturePainter::Want(slot, when);
  }
  return slot;
}

TexturePtr Skins::SphereTexture(int skin, int level, Paint when) {
  auto& cache = Cache();
  skin = std::clamp(skin, 0, kSkinCount - 1);
  level = std::clamp(level, 0, kLevels - 1);
  auto& slot = cache.spheres[static_cast<size_t>(skin)][static_cast<size_t>(level)];
  if (!slot) {
    int w = SphereTextureWidth(level);
    slot = TexturePainter::Make(
        w, w / 2, [=](SkinPixels& img, int y0, int y1) { PaintSphereRows(skin, level, img, y0, y1); }, when);
  } else {
    TexturePainter::Want(slot, when);
  }
  return slot;
}

TexturePtr Skins::DashedLine() {
  auto& cache = Cache();
  // Painted for the width of the box at the tuned 540 x 960.
  if (!cache.dashed)
    cache.dashed =
        TexturePainter::Make(540, 8, [](SkinPixels& img, int, int) { img = PaintDashedLine(540, 8); }, Paint::Now);
  return cache.dashed;
}

TexturePtr Skins::GuideRing() {
  auto& cache = Cache();
  if (!cache.ring)
    cache.ring = TexturePainter::Make(128, 128, [](SkinPixels& img, int, int) { img = PaintGuideRing(128); }, Paint::Now);
  return cache.ring;
}

// Four pixels of width are enough because the gradient varies only with the height.
TexturePtr Skins::Backdrop() {
  auto& cache = Cache();
  if (!cache.backdrop)
    cache.backdrop = TexturePainter::Make(
        4, 256, [](SkinPixels& img, int y0, int y1) { PaintBackdropRows(img, y0, y1); }, Paint::Now);
  return cache.backdrop;
}

}  // namespace orb
