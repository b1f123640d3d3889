#pragma once
#include <functional>

#include "content/SkinArt.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace orb {

/// Textures handed out at their final size at once and painted row by row when they are
/// wanted: before the call returns, a few rows every frame, or only once some later request asks
/// for them. A scene is so built quickly, and art that no scene shows is never painted. A texture
/// shows its pixels once all its rows are painted.
class TexturePainter {
 public:
  /// When a requested texture gets its pixels.
  enum class When {
    Now,    ///< before the call returns
    Soon,   ///< by PaintPending(), in request order
    Later,  ///< only once a later request asks for it Now or Soon
  };
  /// Paints rows [y0, y1) of an image of the texture's size.
  using RowPainter = std::function<void(SkinPixels& img, int y0, int y1)>;

  /// About 2 ms of painting, the budget of one frame of the painter behaviour.
  static constexpr long kPixelsPerFrame = 25000;

  /// A new `width` x `height` texture whose rows `paint` fills, painted as `when` says.
  static TexturePtr Make(int width, int height, RowPainter paint, When when);
  /// Asks again for a texture made by Make: Now paints what is left of it at once, Soon queues
  /// it behind the textures already queued; a painted texture is left alone.
  static void Want(const TexturePtr& texture, When when);
  /// Paints queued textures, oldest request first, row by row until about `budgetPixels` pixels
  /// have been painted. Returns whether any is still queued.
  static bool PaintPending(long budgetPixels);
  /// Adds to the scene being built an object whose behaviour paints the queued textures,
  /// kPixelsPerFrame a frame, and destroys itself when none is left.
  static void AddPainter(Engine& engine);
};

}  // namespace orb
