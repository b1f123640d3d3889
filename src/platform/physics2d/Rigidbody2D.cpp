/*
 * Stores the settings of a 2D body and passes motion to Box2D. Type, mass and gravity scale are
 * kept here and read by the world's Ensure. Velocity and force calls go through Live, falling back
 * to pending fields that Ensure hands over once it builds the body.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/internal/Body.h"

namespace orb {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.f;

}  // namespace

Rigidbody2D::~Rigidbody2D() { Unregister(); }

// Ensure runs first, so even a getter such as velocity() can build the body or replace its
// fixtures.
b2Body* Rigidbody2D::Live() const {
  if (!world_ || !body_ || !world_->Ensure(*body_)) return nullptr;
  return body_->body;
}

void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType_ = type;
  Touch();
}

void Rigidbody2D::SetMass(float kilograms) {
  mass_ = kilograms;
  Touch();
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  Touch();
}

Vec2 Rigidbody2D::velocity() const {
  b2Body* b = Live();
  if (!b) return pendingVelocity_;
  b2Vec2 v = b->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  if (b2Body* b = Live())
    b->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
  else
    pendingVelocity_ = velocity;
}

float Rigidbody2D::angularVelocity() const {
  b2Body* b = Live();
  return b ? b->GetAngularVelocity() / kRadiansPerDegree : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = Live())
    b->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
  else
    pendingAngularVelocity_ = degreesPerSecond;
}

// Before the body exists forces add up, while velocities overwrite: (1, 0) then (2, 0) is handed
// over as (3, 0).
void Rigidbody2D::AddForce(Vec2 force) {
  if (b2Body* b = Live())
    b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  else
    pendingForce_ = pendingForce_ + force;
}

bool Rigidbody2D::IsAwake() const {
  b2Body* b = Live();
  return b && b->IsEnabled() && b->IsAwake();
}

}  // namespace orb
