#pragma once
#include "content/ContentOptions.h"
#include "platform/core/Engine.h"

namespace orb {

/// The authored board of the play scene: radius of an item level's collision shape, in world
/// units at object scale 1 (0.26 x 1.2^level).
float ItemRadius(int level);
/// The points an item of `level` is worth (1, 3, 6, 10, ... 66).
int ItemScore(int level);

/// Creates, in the scene being built, the main camera, the backdrop, the drop point, the
/// death-line marker, the input area and the `GameManager` with its whole catalogue (both skin
/// sets of both modes, the wall templates, the merge bursts), for `options.mode3D` and
/// `options.skin`. Call from a scene builder.
void BuildMainGameBoard(Engine& engine, const ContentOptions& options);

}  // namespace orb
