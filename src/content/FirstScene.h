#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace orb {

/// Creates, in the scene being built, the first scene of a launch: the sound service (the four
/// game clips, 4 sources growing to 8), the ads service (sample units) and the start script,
/// which hands over at once to ContentOptions::Get().firstTarget. Call from a scene builder.
void BuildFirstScene(Engine& engine);
/// What of the art of the scene the launch opens (ContentOptions::Get().firstTarget) can be
/// painted before any scene exists, in pieces of a few milliseconds: a start that waits for
/// something else (the page for its storage) paints them meanwhile, a piece at a time, and the
/// scene's first frame finds them made. None for a scene without such art.
std::vector<void (*)()> FirstSceneArtAhead();

}  // namespace orb
