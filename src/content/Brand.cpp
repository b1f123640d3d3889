#include "content/Brand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "content/Paint.h"

namespace orb {
namespace {

using paint::Over;
using paint::Smooth;

constexpr int kEmblemSize = 256;
// The ring's tilt, as its cosine and sine.
const float kRingCos = std::cos(-0.35f), kRingSin = std::sin(-0.35f);

const Color kOrbLight = Color::FromHex("#FFF1B8");
const Color kOrbRim = Color::FromHex("#B85E0E");

// One pixel of the emblem, coordinates in pixels of a kEmblemSize square, y down.
Color EmblemPixel(float px, float py) {
  const float c = kEmblemSize * 0.5f;
  const float x = (px - c) / c, y = (py - c) / c;  // -1..1, y down
  const float aa = 1.5f / c;                          // one and a half pixels of soft edge
  Color out{0, 0, 0, 0};

  // The ring: a tilted ellipse around the orb. Its back half is drawn first, behind the orb.
  const float rx = x * kRingCos - y * kRingSin, ry = x * kRingSin + y * kRingCos;
  const float ringR = std::hypot(rx / 0.96f, ry / 0.30f);
  const float ringEdge = std::fabs(ringR - 1) * 0.30f;  // roughly a distance in units
  const float ringAlpha = 1 - Smooth(0.035f, 0.035f + aa, ringEdge);
  const Color ring = Color::Lerp(brand::kGold, Color{1, 1, 1, 1}, 0.55f);
  if (ry < 0) out = Over(out, ring.WithAlpha(ringAlpha * 0.9f));

  // The orb: gold, lit from the upper left, with a darker rim and a soft highlight.
  const float r = std::hypot(x, y);
  const float orbR = 0.62f;
  const float orbAlpha = 1 - Smooth(orbR - aa, orbR, r);
  if (orbAlpha > 0) {
    float light = std::clamp(1 - std::hypot(x + 0.22f, y + 0.25f) / (orbR * 1.5f), 0.f, 1.f);
    Color body = Color::Lerp(brand::kGoldDeep, brand::kGold, light);
    body = Color::Lerp(body, kOrbLight, light * light * light * 0.7f);
    float rim = Smooth(orbR * 0.78f, orbR, r);
    body = Color::Lerp(body, kOrbRim, rim * 0.45f);
    out = Over(out, body.WithAlpha(orbAlpha));
    float spec = 1 - Smooth(0.04f, 0.13f, std::hypot(x + 0.24f, y + 0.30f));
    out = Over(out, Color{1, 1, 1, 0.85f * spec * orbAlpha});
  }

  // The ring's front half, over the orb.
  if (ry >= 0) out = Over(out, ring.WithAlpha(ringAlpha));
  return out;
}

// The orb and its ring keep within this much of the centre, up or down (in halves of the
// emblem's side): the rows beyond stay transparent and are not worked out.
constexpr float kEmblemReach = 0.66f;

TexturePtr PaintEmblem() {
  auto emblem = std::make_shared<Texture>(kEmblemSize, kEmblemSize);
  std::uint8_t* pixels = emblem->mutablePixels();
  const float c = kEmblemSize * 0.5f;
  for (int y = 0; y < kEmblemSize; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    if (std::fabs((py - c) / c) > kEmblemReach) continue;
    std::uint8_t* p = pixels + static_cast<size_t>(y) * kEmblemSize * 4;
    for (int x = 0; x < kEmblemSize; ++x, p += 4) {
      Rgba8 v = Rgba8::From(EmblemPixel(static_cast<float>(x) + 0.5f, py));
      p[0] = v.r, p[1] = v.g, p[2] = v.b, p[3] = v.a;
    }
  }
  emblem->MarkChanged();
  return emblem;
}

// Rows [firstRow, firstRow + height of the half) of the whole emblem.
TexturePtr EmblemHalf(const Texture& whole, int firstRow) {
  auto half = std::make_shared<Texture>(whole.width(), whole.height() / 2);
  const size_t rowBytes = static_cast<size_t>(whole.width()) * 4;
  std::memcpy(half->mutablePixels(), whole.pixels().data() + rowBytes * static_cast<size_t>(firstRow),
              rowBytes * static_cast<size_t>(half->height()));
  half->MarkChanged();
  return half;
}

}  // namespace

TexturePtr BrandEmblem(EmblemPart part) {
  static const TexturePtr whole = PaintEmblem();
  static const TexturePtr top = EmblemHalf(*whole, 0);
  static const TexturePtr bottom = EmblemHalf(*whole, kEmblemSize / 2);
  switch (part) {
    case EmblemPart::TopHalf:
      return top;
    case EmblemPart::BottomHalf:
      return bottom;
    case EmblemPart::Whole:
      break;
  }
  return whole;
}

}  // namespace orb
