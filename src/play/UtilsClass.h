#pragma once
#include <array>

#include "platform/core/Math.h"

namespace orb {

class Camera;

/// Measurements of the camera view and the pointer that the play field, the drag and the
/// start menu's box share.
class UtilsClass {
 public:
  /// The four world corners of an orthographic camera's view: 0 top-left, 1 top-right,
  /// 2 bottom-left, 3 bottom-right, at the camera's own depth. A new array on every call.
  static std::array<Vec3, 4> GetCameraFovPositionByDistance_2D(const Camera& camera);
  /// The primary pointer's current position in world space through the main camera, z = 0;
  /// the origin when there is no main camera.
  static Vec3 GetMouseWorldPosition();
};

}  // namespace orb
