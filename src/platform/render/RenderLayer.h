#pragma once
#include <cstdint>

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
  /// Gets the coming frame ready (the next Draw submits what this built) and returns a number
  /// that changes whenever the layer's picture would; 0 when the layer cannot tell, and it is
  /// then drawn every frame. A frame in which every layer returns the number of the frame last
  /// drawn would show the same picture, and a window is left showing it.
  virtual std::uint64_t PreparePicture(const RenderContext& /*ctx*/) { return 0; }
  virtual void Draw(RenderContext& ctx) = 0;
  /// After PreparePicture: true when this frame's Draw starts by clearing the whole target, so a
  /// display drawing this layer first need not clear it before.
  virtual bool ClearsTarget() const { return false; }
  /// True when this frame's Draw hands all it draws to DrawGeometry (or draws nothing) and makes
  /// no other SDL call that draws, flushes or binds: the display's GL path may then keep its GL
  /// state from the layer before.
  /// A layer that draws through SDL itself does not clear the target (DrawGeometry can).
  virtual bool DrawsOnlyGeometry() const { return false; }
};

}  // namespace orb
