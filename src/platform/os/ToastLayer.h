#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Order.h"
#include "platform/render/RenderLayer.h"

typedef struct _TTF_Font TTF_Font;

namespace orb {

/// Draws the current Toast as a rounded dark pill with white text near the bottom edge, over
/// the game and the overlay UI but under ads.
class ToastLayer : public EngineSystem, public RenderLayer {
 public:
  explicit ToastLayer(Engine& engine);
  ~ToastLayer() override;
  ToastLayer(const ToastLayer&) = delete;
  ToastLayer& operator=(const ToastLayer&) = delete;

  int LayerOrder() const override { return order::layer::kToasts; }
  /// A lasting toast fades and is drawn every frame; none draws nothing.
  std::uint64_t PreparePicture(const RenderContext& ctx) override;
  /// Draws nothing when no toast lasts or the font cannot be had (logged once).
  void Draw(RenderContext& ctx) override;
  /// With no toast lasting Draw calls nothing of SDL's.
  bool DrawsOnlyGeometry() const override;

 private:
  TTF_Font* FontFor(int pixelHeight);

  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  bool fontFailed_ = false;
};

}  // namespace orb
