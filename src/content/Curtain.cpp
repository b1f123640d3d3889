#include "content/Curtain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/Paint.h"
#include "content/UiBuild.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"

namespace orb {
namespace {

using paint::Over;
using paint::Smooth;
using ui_build::AddLabel;
using ui_build::Element;
using ui_build::PlaceCentre;
using ui_build::Rt;

// ---------------------------------------------------------------- emblem art

constexpr int kEmblemSize = 256;
// The ring's tilt, as its cosine and sine.
const float kRingCos = std::cos(-0.35f), kRingSin = std::sin(-0.35f);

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
    body = Color::Lerp(body, Color::FromHex("#FFF1B8"), light * light * light * 0.7f);
    float rim = Smooth(orbR * 0.78f, orbR, r);
    body = Color::Lerp(body, Color::FromHex("#B85E0E"), rim * 0.45f);
    out = Over(out, body.WithAlpha(orbAlpha));
    float spec = 1 - Smooth(0.04f, 0.13f, std::hypot(x + 0.24f, y + 0.30f));
    out = Over(out, Color{1, 1, 1, 0.85f * spec * orbAlpha});
  }

  // The ring's front half, over the orb.
  if (ry >= 0) out = Over(out, ring.WithAlpha(ringAlpha));
  return out;
}

// ---------------------------------------------------------------- curtain parts

// Decoration of a block: it must never take the pointer away from the block itself.
Image& Decor(GameObject& o) {
  Image& image = o.AddComponent<Image>();
  image.raycastTarget = false;
  return image;
}

// One block: its half of the screen in brand indigo, shaded away from the seam, with a gold
// stripe along the seam and its half of the emblem sitting on it.
RectTransform& MakeBlock(Engine& engine, Transform& canvas, bool upper) {
  GameObject& block = Element(engine, upper ? "block_up" : "block_down", canvas);
  Rt(block).StretchBetween(upper ? Vec2{0, 0.5f} : Vec2{0, 0}, upper ? Vec2{1, 1} : Vec2{1, 0.5f});
  Image& face = block.AddComponent<Image>();
  face.color = brand::kIndigo;
  // Lighter towards the seam, darker towards the screen edge.
  face.gradient = upper ? -0.35f : 0.35f;

  const Vec2 seam = upper ? Vec2{0.5f, 0} : Vec2{0.5f, 1};
  GameObject& stripe = Element(engine, upper ? "block_up_Seam" : "block_down_Seam", block.transform());
  Rt(stripe).StretchBetween({0, seam.y}, {1, seam.y}, 0, upper ? 0 : -5, 0, upper ? -5 : 0);
  Decor(stripe).color = brand::kGold;

  GameObject& emblem = Element(engine, upper ? "block_up_Emblem" : "block_down_Emblem", block.transform());
  RectTransform& er = Rt(emblem);
  er.anchorMin = er.anchorMax = er.pivot = seam;
  er.sizeDelta = {360, 180};
  Decor(emblem).texture = BrandEmblem(upper ? EmblemPart::TopHalf : EmblemPart::BottomHalf);

  GameObject& words = Element(engine, upper ? "block_up_Title" : "block_down_Tagline", block.transform());
  PlaceCentre(words, seam, {0, upper ? 300.f : -260.f}, {1000, upper ? 170.f : 70.f});
  Text& text =
      upper ? AddLabel(words, {.text = "Orblify3D", .size = 150, .color = brand::kText, .bold = true})
            : AddLabel(words,
                       {.text = "DROP  \u00B7  MERGE  \u00B7  GROW", .size = 40, .color = brand::kMuted, .bold = true});
  text.shrinkToFit = true;
  if (upper) {
    text.shadowColor = Color{0, 0, 0, 0.35f};
    text.shadowOffset = {0, -6};
  }
  return Rt(block);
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
  static const TexturePtr whole = Texture::Make(kEmblemSize, kEmblemSize, [](int x, int y) {
    return EmblemPixel(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  });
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

ScreenFader& AddCurtain(Engine& engine) {
  GameObject& canvasObject = engine.CreateObject("FaderCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kCurtainCanvasOrder;
  auto& blocks = canvasObject.AddComponent<BlockFader>();
  blocks.FaderCanvas = &canvas;
  blocks.block_up = &MakeBlock(engine, canvasObject.transform(), true);
  blocks.block_down = &MakeBlock(engine, canvasObject.transform(), false);

  auto& fader = engine.CreateObject("ScreenFader").AddComponent<ScreenFader>();
  fader.blockFader = &blocks;
  fader.awakeBlockFaderIn = true;
  return fader;
}

}  // namespace orb
