#pragma once
#include "platform/core/Engine.h"

namespace orb {

class ScreenFader;

/// Draw order of the curtain's overlay: above every screen of the start menu and the play scene.
inline constexpr int kCurtainCanvasOrder = 100;

/// Creates, in the scene being built, the curtain: an overlay (units = its pixels, drawn above
/// the scene's screens) holding the two blocks, a `BlockFader` over them and a `ScreenFader`
/// with `awakeBlockFaderIn` set, so the scene starts covered and the curtain opens as it
/// starts. Each block covers its half of the screen at offset (0, 0), and the two halves of the
/// brand emblem meet at the seam. Returns the fader, owned by its scene object.
ScreenFader& AddCurtain(Engine& engine);

}  // namespace orb
