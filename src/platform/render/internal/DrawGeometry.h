#pragma once
#include <string>

#include "platform/render/Geometry.h"

struct SDL_Renderer;

namespace orb::render_internal {

/// Hands every batch of `geometry` to the renderer, each with its texture uploaded (a batch
/// whose texture cannot be uploaded is skipped). Returns SDL's error for the first batch the
/// renderer refused, empty when it took them all.
std::string DrawGeometry(SDL_Renderer* renderer, const GeometryBuffer& geometry);

}  // namespace orb::render_internal
