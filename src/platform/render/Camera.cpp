/*
 * Maps points between world space and target pixels for an orthographic view, and looks up the
 * main camera through the engine's WorldRenderer. Both conversions take their scale from aspect()
 * and pixelRect(), so a change to one mapping has to be mirrored in the other. Awake() joins the
 * renderer through entry_, which OnDestroy() and the destructor both leave.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

Camera::~Camera() {
  entry_.Leave(this);
}

void Camera::Awake() {
  entry_.Join(gameObject().engine(), this);
}

void Camera::OnDestroy() {
  entry_.Leave(this);
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  ViewRect r = pixelRect();
  // A viewport without height would divide by zero, so it counts as square.
  return r.height > 0 ? r.width / r.height : 1.f;
}

void Camera::SetAspect(float widthOverHeight) {
  // NaN fails this test too and clears the explicit value.
  if (widthOverHeight > 0)
    aspect_ = widthOverHeight;
  else
    aspect_.reset();
}

int Camera::pixelWidth() const { return gameObject().engine().screenWidth(); }
int Camera::pixelHeight() const { return gameObject().engine().screenHeight(); }

ViewRect Camera::pixelRect() const {
  auto w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 rel = world - t.position();
  float h = orthographicSize, w = orthographicSize * aspect();
  float x = Vec3::Dot(rel, t.right()), y = Vec3::Dot(rel, t.up()), z = Vec3::Dot(rel, t.forward());
  ViewRect r = pixelRect();
  // x / w is -1 to 1 across the view: with orthographicSize 5 and aspect 2, w is 10, so x = 5
  // lands at 0.75 of the viewport's width.
  return {r.x + (x / w + 1.f) * 0.5f * r.width, r.y + (y / h + 1.f) * 0.5f * r.height, z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Transform& t = transform();
  float h = orthographicSize, w = orthographicSize * aspect();
  ViewRect r = pixelRect();
  float x = ((screen.x - r.x) / r.width * 2.f - 1.f) * w;
  float y = ((screen.y - r.y) / r.height * 2.f - 1.f) * h;
  return t.position() + t.right() * x + t.up() * y + t.forward() * screen.z;
}

Camera* Camera::main() { return Engine::HasCurrent() ? main(Engine::Current()) : nullptr; }

Camera* Camera::main(Engine& engine) {
  auto* renderer = engine.FindSystem<WorldRenderer>();
  return renderer ? renderer->MainCamera() : nullptr;
}

}  // namespace orb
