#pragma once
#include "platform/physics2d/Collider2D.h"

namespace orb {

/// A box-shaped 2D collider; its world size is the size times the object's lossy scale, axis by axis.
class BoxCollider2D : public Collider2D {
 public:
  /// `size` holds the full width and height in own unscaled units; `offset` moves the box off the origin.
  explicit BoxCollider2D(Vec2 size = {1, 1}, Vec2 offset = {}) : size_(size) { SetOffset(offset); }

  /// Full width and height in own unscaled units.
  Vec2 size() const { return size_; }
  /// Changes the size; the shape is rebuilt at once (or when the body is made).
  void SetSize(Vec2 size) {
    size_ = size;
    Touch();
  }

  /// A box of `size` around `offset`.
  Collider2DShape Shape() const override { return {Collider2DShape::Kind::Box, size_, offset()}; }

 private:
  Vec2 size_{1, 1};
};

}  // namespace orb
