#pragma once
#include <vector>

#include "platform/render/Geometry.h"

namespace orb::render_internal {

/// SDL's software renderer draws an axis-aligned quad as a scaled copy, and one that reaches
/// past the target is first scaled whole into a temporary of its full, unclipped size: a
/// backdrop wider than the view, a curtain block sliding out, cost bytes for every pixel they
/// cover off the target (74 MB a frame at 3840x2160). This cuts such quads (four vertices drawn
/// as triangles 0-1-2 and 0-2-3, the way sprites and widgets are built) to the target rectangle
/// 0..width x 0..height, texture coordinates and colours interpolated to the new corners, so
/// nothing is drawn differently. Returns false, touching nothing, when no quad of the batch
/// reaches past the target; otherwise `out` holds the batch's vertices with those quads cut.
bool ClipQuadsToTarget(const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
                       float height, std::vector<DrawVertex>& out);

}  // namespace orb::render_internal
