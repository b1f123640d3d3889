#pragma once
#include "platform/physics3d/Collider.h"

namespace orb {

/// A sphere-shaped 3D collider; its world radius is the radius times the largest absolute lossy scale axis.
class SphereCollider : public Collider {
 public:
  /// `radius` is in the object's own unscaled units.
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}

  /// Radius in own unscaled units.
  float radius() const { return radius_; }
  /// Changes the radius; the body is rebuilt before the next step.
  void SetRadius(float radius) {
    radius_ = radius;
    Touch();
  }

  /// A sphere of `radius` around `center`.
  ColliderShape Shape() const override { return {ColliderShape::Kind::Sphere, {radius_, 0, 0}, center()}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace orb
