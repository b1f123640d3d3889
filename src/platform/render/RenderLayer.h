#pragma once

struct SDL_Renderer;

namespace orb {

/// What a layer draws into: the SDL renderer of the window or of the offscreen surface, and
/// its size in pixels. Only platform code sees it.
struct RenderContext {
  SDL_Renderer* renderer = nullptr;
  int width = 0;
  int height = 0;
};

/// An engine system that draws: the display walks every system that is a RenderLayer, in
/// ascending LayerOrder (a slot of order::layer, platform/core/Order.h), each frame it draws.
class RenderLayer {
 public:
  virtual ~RenderLayer() = default;
  virtual int LayerOrder() const = 0;
  virtual void Draw(RenderContext& ctx) = 0;
};

}  // namespace orb
