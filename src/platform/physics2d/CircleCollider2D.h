#pragma once
#include "platform/physics2d/Collider2D.h"

namespace orb {

/// A circle-shaped 2D collider; its world radius is the radius times the larger absolute lossy scale axis (x or y).
class CircleCollider2D : public Collider2D {
 public:
  /// `radius` is in the object's own unscaled units; `offset` moves the centre off the object's origin.
  explicit CircleCollider2D(float radius = 0.5f, Vec2 offset = {}) : radius_(radius) { SetOffset(offset); }

  /// Radius in own unscaled units.
  float radius() const { return radius_; }
  /// Changes the radius; the shape is rebuilt at once (or when the body is made).
  void SetRadius(float radius) {
    radius_ = radius;
    Touch();
  }

  /// A circle of `radius` around `offset`.
  Collider2DShape Shape() const override { return {Collider2DShape::Kind::Circle, {radius_, 0}, offset()}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace orb
