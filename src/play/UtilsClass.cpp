/*
 * Turns the orthographic camera's size and the pointer's pixel into world coordinates for callers
 * that work in the view's space.
 */
#include "play/UtilsClass.h"

#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"

namespace orb {

std::array<Vec3, 4> UtilsClass::GetCameraFovPositionByDistance_2D(const Camera& camera) {
  // The orthographic size is half the view height: 5 at aspect 2 puts the corners 10 across and 5
  // up or down.
  float h = camera.orthographicSize;
  float w = h * camera.aspect();
  const Transform& t = camera.transform();
  Vec3 p = t.position(), r = t.right(), u = t.up();
  return {p - r * w + u * h, p + r * w + u * h, p - r * w - u * h, p + r * w - u * h};
}

Vec3 UtilsClass::GetMouseWorldPosition() {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Vec2 pixel = cam->gameObject().engine().System<InputSystem>().pointerPosition();
  Vec3 world = cam->ScreenToWorldPoint({pixel.x, pixel.y, 0});
  world.z = 0;
  return world;
}

}  // namespace orb
