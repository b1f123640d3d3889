#pragma once
#include "platform/core/Engine.h"

namespace orb {

/// Creates, in the scene being built, the first scene of a launch: the sound service (the four
/// game clips, 4 sources growing to 8), the ads service (sample units) and the start script,
/// which hands over at once to ContentOptions::Get().firstTarget. Call from a scene builder.
void BuildFirstScene(Engine& engine);

}  // namespace orb
