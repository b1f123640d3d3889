#include "content/Curtain.h"

#include "content/Brand.h"
#include "content/UiBuild.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/BlockFader.h"
#include "screens/ScreenFader.h"

namespace orb {
namespace {

using ui_build::AddLabel;
using ui_build::Element;
using ui_build::PlaceCentre;
using ui_build::Rt;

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

}  // namespace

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
