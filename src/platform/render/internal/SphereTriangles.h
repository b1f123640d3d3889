#pragma once
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

namespace orb::render_internal {

/// Where the points of a unit sphere land for one sphere model: each local axis as a pixel
/// offset (y down) and as a camera-space direction, and the axis that tells which triangles
/// face the camera (a triangle does when its local normal points against it).
struct SpherePose {
  Vec2 centre{};
  float pixelRadius = 0;
  Vec2 pixelAxes[3];
  Vec3 cameraAxes[3];
  Vec3 cullAxis{};
};

/// The pose of a sphere given whole (uniformly scaled, as DrawSphere is).
SpherePose PoseOf(const DrawSphere& sphere);

/// The sphere's front-facing triangles of the shared mesh, lit per vertex, then its outline
/// ring and the highlight quad, appended to `out`.
void AppendSphereTriangles(const SpherePose& pose, const Texture* texture, Color tint, bool highlight, bool outline,
                           GeometryBuffer& out);
/// The same for a sphere given whole: what a target that cannot shade spheres draws instead.
void AppendSphereTriangles(const DrawSphere& sphere, GeometryBuffer& out);

}  // namespace orb::render_internal
