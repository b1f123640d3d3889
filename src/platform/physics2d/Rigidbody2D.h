#pragma once
#include "platform/core/WorldComponent.h"

class b2Body;

namespace orb {

class Physics2DWorld;
namespace physics2d {
struct Body;
}

/// Makes the object's 2D colliders one moving body: dynamic by default, kinematic or static on request.
class Rigidbody2D : public WorldComponent<Rigidbody2D, Physics2DWorld, physics2d::Body> {
 public:
  /// How the world moves the body.
  enum class BodyType {
    Static,     ///< never moves by itself; follows its object's transform
    Kinematic,  ///< ignores forces and gravity; follows its object's transform before every step
    Dynamic,    ///< moved by gravity, forces and contacts; writes its place to its object after every step
  };

  /// A body stated in one place; each field is the setter's of the same name.
  struct Def {
    BodyType type = BodyType::Dynamic;
    float mass = 1;          ///< kilograms
    float gravityScale = 1;  ///< multiplier of the world's gravity
  };

  Rigidbody2D() : Rigidbody2D(Def{}) {}
  explicit Rigidbody2D(const Def& def) : bodyType_(def.type), mass_(def.mass), gravityScale_(def.gravityScale) {}
  ~Rigidbody2D() override;

  /// The current body type.
  BodyType bodyType() const { return bodyType_; }
  /// Switchable at run time; a body made dynamic keeps its place and velocity (a followed kinematic one is at rest).
  void SetBodyType(BodyType type);

  /// Mass in kilograms, exact whatever the shapes (the density is derived from their area).
  float mass() const { return mass_; }
  /// Sets the mass; values at or below zero are treated as a tiny positive mass.
  void SetMass(float kilograms);

  /// Multiplier of the world gravity for this body (0 = floats).
  float gravityScale() const { return gravityScale_; }
  /// Sets the gravity multiplier.
  void SetGravityScale(float scale);

  /// World linear velocity in units per second.
  Vec2 velocity() const;
  /// Sets the world linear velocity and wakes the body; ignored by static bodies.
  void SetVelocity(Vec2 velocity);
  /// Angular velocity about z in degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  /// Sets the angular velocity in degrees per second and wakes the body; ignored by static bodies.
  void SetAngularVelocity(float degreesPerSecond);

  /// Adds a force in newtons at the centre of mass, applied over the next physics step only; wakes the body.
  /// Only a dynamic body reacts; the force is dropped by any other body type.
  void AddForce(Vec2 force);
  /// True while the world simulates the body; a resting body falls asleep until something wakes it.
  bool IsAwake() const;

  // Awake, OnDestroy and OnActiveChanged (WorldComponent): registers with the object's 2D
  // world; once destroyed, colliders left alone become a static body, or the body goes when the
  // object goes; an inactive object's body is disabled until it is active again.

 private:
  friend class Physics2DWorld;
  /// The built, up-to-date body, or nullptr before the creation call (or after a second Rigidbody2D was refused).
  b2Body* Live() const;

  BodyType bodyType_;
  float mass_;
  float gravityScale_;
  // Values set before the body exists, handed over when it is built.
  Vec2 pendingVelocity_{};
  float pendingAngularVelocity_ = 0;
  Vec2 pendingForce_{};
};

}  // namespace orb
