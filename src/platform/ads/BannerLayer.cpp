/*
 * Draws a strip for each banner the LocalAdNetwork lists as visible and summarises that picture in
 * a key. The three overrides ask the network afresh on each call, so no banner pointer is kept
 * between frames. Without a network there is nothing to draw.
 */
#include "platform/ads/BannerLayer.h"

#include "platform/ads/AdDrawing.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/render/Geometry.h"

#include <SDL.h>

namespace orb::ads {
namespace {

constexpr Rgba kStrip{250, 250, 250}, kStripBottom{236, 238, 242}, kEdge{196, 200, 208};
constexpr Rgba kBadge{255, 193, 7}, kInk{40, 44, 52};

}  // namespace

BannerLayer::BannerLayer(Engine& engine) : engine_(engine) {}

BannerLayer::~BannerLayer() = default;

std::uint64_t BannerLayer::PreparePicture(const RenderContext& ctx) {
  auto* network = engine_.FindSystem<LocalAdNetwork>();
  PictureHash key;
  // Width fills the upper 32 bits and height the lower; casting the height to 32 bits unsigned
  // first stops a negative value from spreading its sign over the width.
  key.Add(static_cast<std::uint64_t>(ctx.width) << 32 | static_cast<std::uint32_t>(ctx.height));
  if (network)
    for (const BannerView* banner : network->VisibleBanners()) {
      key.AddPointer(banner);
      AdSize size = banner->size();
      // Size and position are what Draw() reads from a banner, so anything further it comes to
      // draw from one must join the key.
      key.Add(static_cast<std::uint64_t>(size.width) << 32 | static_cast<std::uint32_t>(size.height));
      key.Add(static_cast<std::uint64_t>(banner->position()));
    }
  return key.Get();
}

bool BannerLayer::DrawsOnlyGeometry() const {
  auto* network = engine_.FindSystem<LocalAdNetwork>();
  // Mirrors the early returns in Draw() for a missing network or an empty list, and must stay in
  // step with them.
  return !network || network->VisibleBanners().empty();
}

void BannerLayer::Draw(RenderContext& ctx) {
  auto* network = engine_.FindSystem<LocalAdNetwork>();
  if (!network || !ctx.renderer) return;
  auto banners = network->VisibleBanners();
  if (banners.empty()) return;
  if (!text_) text_ = std::make_unique<AdText>();
  SDL_Renderer* r = ctx.renderer;
  const float s = DpScale(ctx.width, ctx.height);
  for (const BannerView* banner : banners) {
    PixelBox box = BannerPlacement(banner->size(), banner->position(), ctx.width, ctx.height);
    FillRoundedBox(r, box, 0, kEdge, kEdge);
    // The border is one dp but at least one pixel: scale 3 gives 3, scale 0.5 gives 1.
    float edge = s < 1 ? 1.f : s;
    FillRoundedBox(r, {box.x + edge, box.y + edge, box.w - 2 * edge, box.h - 2 * edge}, 0, kStrip, kStripBottom);
    PixelBox badge{box.x + 6 * s, box.y + 6 * s, 22 * s, 14 * s};
    FillRoundedBox(r, badge, 3 * s, kBadge, kBadge);
    text_->DrawCentred(r, "Ad", static_cast<int>(10 * s + 0.5f), true, kInk, badge.x + badge.w / 2,
                       badge.y + badge.h / 2);
    text_->DrawCentred(r, "Test Ad", static_cast<int>(20 * s + 0.5f), true, kInk, box.x + box.w / 2,
                       box.y + box.h / 2);
  }
}

}  // namespace orb::ads
