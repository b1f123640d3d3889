/*
 * Stores a changed setting before calling Touch, so the world's update finds the new value already
 * in place.
 */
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

}  // namespace orb
