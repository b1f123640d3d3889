#include "platform/physics2d/Collider2D.h"

#include "platform/core/Engine.h"
#include "platform/physics2d/Physics2DWorld.h"

namespace orb {

Collider2D::~Collider2D() { Unregister(); }

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  Touch();
}

void Collider2D::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  Touch();
}

void Collider2D::Awake() {
  if (world_) return;
  world_ = &gameObject().engine().System<Physics2DWorld>();
  world_->Attach(*this);
}

void Collider2D::OnDestroy() { Unregister(); }

void Collider2D::OnActiveChanged(bool) { Touch(); }

void Collider2D::Touch() {
  if (world_ && body_) world_->Ensure(*body_);
}

void Collider2D::Unregister() {
  if (world_ && body_) world_->Detach(*this);
  world_ = nullptr;
  body_ = nullptr;
}

}  // namespace orb
