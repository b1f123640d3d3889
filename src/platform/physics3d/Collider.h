#pragma once
#include "platform/core/WorldComponent.h"

namespace orb {

class Physics3DWorld;
namespace physics3d {
struct Body;
}

/// The shape a collider asks the 3D world for, in the object's own unscaled units.
struct ColliderShape {
  enum class Kind { Sphere, Box };
  /// Which primitive the world builds.
  Kind kind = Kind::Sphere;
  /// Sphere: x is the radius. Box: the full edge lengths along the local axes.
  Vec3 dimensions{0.5f, 0, 0};
  /// Offset of the shape from the object's origin, in own unscaled units.
  Vec3 center{};
  /// Exact comparison; the world rebuilds a body whose shape differs from the one it was built with.
  friend bool operator==(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.dimensions == b.dimensions && a.center == b.center;
  }
};

/// Base of the 3D collision shapes: alone it is a static body, with a Rigidbody on the same object it moves.
/// One collider per object takes part (colliders on children do not join a parent's Rigidbody); the
/// world scales it with the object's lossy scale and rebuilds it when that scale changes.
class Collider : public WorldComponent<Collider, Physics3DWorld, physics3d::Body> {
 public:
  ~Collider() override;

  /// Offset of the shape from the object's origin, in own unscaled units.
  Vec3 center() const { return center_; }
  /// Moves the shape relative to the object; the body is rebuilt before the next step.
  void SetCenter(Vec3 center);
  /// A trigger touches nothing and gets no contact calls.
  bool isTrigger() const { return isTrigger_; }
  /// Switchable at run time; a trigger turned solid while overlapping gives a first contact on the next step.
  void SetIsTrigger(bool trigger);
  /// Coulomb friction coefficient; the world multiplies the two values of a touching pair.
  float friction() const { return friction_; }
  /// Sets the friction coefficient (0 = ice).
  void SetFriction(float friction);
  /// Bounciness in [0, 1]; the world multiplies the two values of a touching pair.
  float restitution() const { return restitution_; }
  /// Sets the bounciness.
  void SetRestitution(float restitution);

  /// The primitive, its own-unit dimensions and center, as the world builds it.
  virtual ColliderShape Shape() const = 0;

  // Awake, OnDestroy and OnActiveChanged (WorldComponent): registers with the object's 3D
  // world, takes the body out for good, and takes it out of the world while the object is inactive.

 protected:
  /// Only the concrete shapes are made.
  Collider() = default;

 private:
  friend class Physics3DWorld;

  Vec3 center_{};
  bool isTrigger_ = false;
  float friction_ = 0.5f;
  float restitution_ = 0.1f;
};

}  // namespace orb
