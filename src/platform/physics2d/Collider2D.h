#pragma once
#include "platform/core/WorldComponent.h"

namespace orb {

class Physics2DWorld;
namespace physics2d {
struct Body;
}

/// The outline a 2D collider asks the world for, in the object's own unscaled units.
struct Collider2DShape {
  enum class Kind { Circle, Box };
  /// Which primitive the world builds.
  Kind kind = Kind::Circle;
  /// Circle: x is the radius. Box: the full width and height.
  Vec2 dimensions{0.5f, 0};
  /// Offset of the shape from the object's origin, in own unscaled units.
  Vec2 offset{};
  /// Exact comparison: any difference makes the world rebuild the fixture.
  friend bool operator==(const Collider2DShape& a, const Collider2DShape& b) {
    return a.kind == b.kind && a.dimensions == b.dimensions && a.offset == b.offset;
  }
};

/// Base of the 2D collision shapes: alone it is a static body, with a Rigidbody2D on the same object it moves.
/// Several colliders on one object share its body; the world scales each with the object's lossy scale.
class Collider2D : public WorldComponent<Collider2D, Physics2DWorld, physics2d::Body> {
 public:
  ~Collider2D() override;

  /// Offset of the shape from the object's origin, in own unscaled units.
  Vec2 offset() const { return offset_; }
  /// Moves the shape relative to the object; the shape is rebuilt at once (or when the body is made).
  void SetOffset(Vec2 offset);
  /// A trigger touches nothing and gets no contact calls.
  bool isTrigger() const { return isTrigger_; }
  /// Switchable at run time; a trigger turned solid while overlapping gives a first contact on the next step.
  void SetIsTrigger(bool trigger);

  /// The primitive, its own-unit dimensions and offset, as the world builds it.
  virtual Collider2DShape Shape() const = 0;

  // Awake, OnDestroy and OnActiveChanged (WorldComponent): registers with the object's 2D
  // world, takes the shape out for good, and disables the body while the object is inactive.

 protected:
  Collider2D() = default;

 private:
  friend class Physics2DWorld;

  Vec2 offset_{};
  bool isTrigger_ = false;
};

}  // namespace orb
