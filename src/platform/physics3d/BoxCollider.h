#pragma once
#include "platform/physics3d/Collider.h"

namespace orb {

/// A box-shaped 3D collider; its world size is the size times the object's lossy scale, axis by axis.
class BoxCollider : public Collider {
 public:
  /// `size` holds the full edge lengths in the object's own unscaled units.
  explicit BoxCollider(Vec3 size = {1, 1, 1}) : size_(size) {}

  /// Full edge lengths in own unscaled units.
  Vec3 size() const { return size_; }
  /// Changes the edge lengths; the body is rebuilt before the next step.
  void SetSize(Vec3 size) {
    size_ = size;
    Touch();
  }

  /// A box of `size` around `center`.
  ColliderShape Shape() const override { return {ColliderShape::Kind::Box, size_, center()}; }

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace orb
