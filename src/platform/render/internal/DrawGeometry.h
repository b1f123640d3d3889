#pragma once
#include <string>

#include "platform/render/Geometry.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/internal/GlesPath.h"

struct SDL_Renderer;

namespace orb::render_internal {

/// Hands every batch of `geometry` to the renderer, each with its texture uploaded (a batch
/// whose texture cannot be uploaded is skipped): through the renderer's GL path when it has one
/// and draws into its window with alpha blending, else through SDL's geometry calls. Returns the
/// error for the first batch that was refused, empty when all were taken. Runs of spheres go
/// to the GL path whole, or to SDL as their triangles.
/// `picture` is the layer's number for the geometry (0: unknown); see GlesPath::Draw. With
/// `clearFirst` the whole target is cleared to that colour (opaque) before.
std::string DrawGeometry(const RenderContext& ctx, const GeometryBuffer& geometry, AtlasLayer layer,
                         std::uint64_t picture = 0, const Rgba8* clearFirst = nullptr);

/// Whether DrawGeometry on this target shades DrawSphere records itself (the GL path, drawing
/// into its window); elsewhere they are drawn as their triangles, which costs more.
bool TargetShadesSpheres(const RenderContext& ctx);

/// Draw calls the last DrawGeometry of each layer issued (counted for the benchmarks).
int LastDrawCalls(AtlasLayer layer);

}  // namespace orb::render_internal
