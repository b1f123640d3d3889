/*
 * Setters store a setting and call Touch(), while velocity, force and sleep calls first run the
 * world's Ensure, so they act on a body built from current settings. With no world, no body or a
 * failed Ensure, motion values go to the pending fields and hasPending_ marks them for handover.
 * The velocity getters fall back to those same fields, so a value set early reads back unchanged.
 */
#include "platform/physics3d/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/internal/Body.h"
#include "platform/physics3d/internal/BulletMath.h"

namespace orb {

using physics3d::FromBullet;
using physics3d::ToBullet;

Rigidbody::~Rigidbody() { Unregister(); }

void Rigidbody::SetMass(float kilograms) {
  mass_ = kilograms;
  Touch();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  Touch();
}

void Rigidbody::SetFreezePositionZ(bool freeze) {
  freezePositionZ_ = freeze;
  Touch();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  Touch();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  Touch();
}

Vec3 Rigidbody::velocity() const {
  if (world_ && body_ && world_->Ensure(*body_)) return FromBullet(body_->rigid->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (world_ && body_ && world_->Ensure(*body_)) {
    btRigidBody& r = *body_->rigid;
    // Bullet stores a velocity as given, so the factor must mask locked axes here: with a z factor
    // of 0, (3, 2, 5) becomes (3, 2, 0).
    r.setLinearVelocity(ToBullet(velocity) * r.getLinearFactor());
    r.activate(true);
    return;
  }
  pendingVelocity_ = velocity;
  hasPending_ = true;
}

Vec3 Rigidbody::angularVelocity() const {
  if (world_ && body_ && world_->Ensure(*body_)) return FromBullet(body_->rigid->getAngularVelocity());
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  if (world_ && body_ && world_->Ensure(*body_)) {
    btRigidBody& r = *body_->rigid;
    r.setAngularVelocity(ToBullet(velocity) * r.getAngularFactor());
    r.activate(true);
    return;
  }
  pendingAngularVelocity_ = velocity;
  hasPending_ = true;
}

void Rigidbody::AddForce(Vec3 force) {
  if (world_ && body_ && world_->Ensure(*body_)) {
    btRigidBody& r = *body_->rigid;
    // Bullet ignores forces on a sleeping body.
    r.activate(true);
    r.applyCentralForce(ToBullet(force));
    return;
  }
  // Pending forces add up, whereas a pending velocity replaces the last: (1, 0, 0) then (2, 0, 0)
  // leaves (3, 0, 0).
  pendingForce_ = pendingForce_ + force;
  hasPending_ = true;
}

void Rigidbody::WakeUp() {
  // activate(true) bypasses Bullet's own exclusion of kinematic bodies, hence the explicit check.
  if (world_ && body_ && world_->Ensure(*body_) && !isKinematic_) body_->rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (world_ && body_ && world_->Ensure(*body_)) return body_->rigid->getActivationState() == ISLAND_SLEEPING;
  return false;
}

}  // namespace orb
