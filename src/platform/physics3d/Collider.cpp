/*
 * Setters store a value and call Touch; the world's Ensure reads it.
 */
#include "platform/physics3d/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/internal/Body.h"

namespace orb {

Collider::~Collider() { Unregister(); }

// A different center counts as a new shape, whereas friction and restitution are updated in place.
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

}  // namespace orb
