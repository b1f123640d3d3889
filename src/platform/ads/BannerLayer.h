#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/render/RenderLayer.h"

#include <memory>

namespace orb::ads {

class AdText;

/// Draws every loaded banner of the LocalAdNetwork as a strip at its screen edge.
class BannerLayer : public EngineSystem, public RenderLayer {
 public:
  /// Made by engine.System<BannerLayer>(), or by the first banner object.
  explicit BannerLayer(Engine& engine);
  ~BannerLayer() override;
  int Order() const override { return order::system::kBanner; }
  int LayerOrder() const override { return order::layer::kBanner; }

  /// The same banners at the same places draw the same picture.
  std::uint64_t PreparePicture(const RenderContext& ctx) override;
  /// Draws each visible banner as a 320 by 50 dp strip reading "Test Ad".
  void Draw(RenderContext& ctx) override;
  /// With no banner visible Draw calls nothing of SDL's.
  bool DrawsOnlyGeometry() const override;

 private:
  Engine& engine_;
  std::unique_ptr<AdText> text_;
};

}  // namespace orb::ads
