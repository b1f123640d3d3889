#include "platform/physics3d/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/internal/Body.h"

namespace orb {

Collider::~Collider() { Unregister(); }

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  Touch();
}

void Collider::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  Touch();
}

void Collider::SetFriction(float friction) {
  friction_ = friction;
  Touch();
}

void Collider::SetRestitution(float restitution) {
  restitution_ = restitution;
  Touch();
}

void Collider::Awake() {
  if (world_) return;
  world_ = &gameObject().engine().System<Physics3DWorld>();
  world_->Attach(*this);
}

void Collider::OnDestroy() { Unregister(); }

void Collider::OnActiveChanged(bool) { Touch(); }

void Collider::Touch() {
  if (world_ && body_) world_->Ensure(*body_);
}

void Collider::Unregister() {
  if (world_ && body_) world_->Detach(*this);
  world_ = nullptr;
  body_ = nullptr;
}

}  // namespace orb
