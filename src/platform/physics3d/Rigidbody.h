#pragma once
#include "platform/core/WorldComponent.h"

namespace orb {

class Physics3DWorld;
namespace physics3d {
struct Body;
}

/// Makes the object's collider a moving 3D body: dynamic by default, kinematic (driven by its transform) on request.
class Rigidbody : public WorldComponent<Rigidbody, Physics3DWorld, physics3d::Body> {
 public:
  /// A body stated in one place; each field is the setter's of the same name.
  struct Def {
    float mass = 1;  ///< kilograms
    bool isKinematic = false;
    bool freezePositionZ = false;
    float drag = 0;            ///< linear damping per second
    float angularDrag = 0.05f;  ///< angular damping per second
  };

  Rigidbody() : Rigidbody(Def{}) {}
  explicit Rigidbody(const Def& def)
      : mass_(def.mass),
        isKinematic_(def.isKinematic),
        freezePositionZ_(def.freezePositionZ),
        drag_(def.drag),
        angularDrag_(def.angularDrag) {}
  ~Rigidbody() override;

  /// Mass in kilograms; values at or below zero are treated as a tiny positive mass.
  float mass() const { return mass_; }
  /// Sets the mass; the body's inertia follows before the next step.
  void SetMass(float kilograms);

  /// A kinematic body ignores forces and gravity and follows its object's world transform before every step.
  bool isKinematic() const { return isKinematic_; }
  /// Switchable at run time; a body made dynamic keeps its place and starts at rest.
  void SetIsKinematic(bool kinematic);

  /// Holds the body to its z plane (no linear motion along z) while it still rotates freely.
  bool freezePositionZ() const { return freezePositionZ_; }
  /// Turns the z-plane constraint on or off.
  void SetFreezePositionZ(bool freeze);

  /// Linear damping per second (0 = none).
  float drag() const { return drag_; }
  /// Sets the linear damping.
  void SetDrag(float drag);
  /// Angular damping per second.
  float angularDrag() const { return angularDrag_; }
  /// Sets the angular damping.
  void SetAngularDrag(float drag);

  /// World linear velocity in units per second.
  Vec3 velocity() const;
  /// Sets the world linear velocity and wakes the body.
  void SetVelocity(Vec3 velocity);
  /// World angular velocity in radians per second.
  Vec3 angularVelocity() const;
  /// Sets the world angular velocity and wakes the body.
  void SetAngularVelocity(Vec3 velocity);

  /// Adds a force in newtons at the centre of mass, applied over the next physics step only; wakes the body.
  void AddForce(Vec3 force);
  /// Wakes a sleeping body.
  void WakeUp();
  /// True while the world lets the body sleep (it is not simulated until something wakes it).
  bool IsSleeping() const;

  // Awake, OnDestroy and OnActiveChanged (WorldComponent): registers with the object's 3D
  // world; once destroyed, the collider left alone becomes a static body, or the body goes when
  // the object goes; an inactive object's body leaves the world until it is active again.

 private:
  friend class Physics3DWorld;

  float mass_;
  bool isKinematic_;
  bool freezePositionZ_;
  float drag_;
  float angularDrag_;
  // Values set before the body exists, handed over when it is built.
  Vec3 pendingVelocity_{};
  Vec3 pendingAngularVelocity_{};
  Vec3 pendingForce_{};
  bool hasPending_ = false;
};

}  // namespace orb
