#pragma once
#include "platform/core/Object.h"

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
class Collider2D : public Component {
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

  /// Registers with the object's 2D world; the body itself is made on the next step or first API use.
  void Awake() override;
  /// Takes the shape out of the world for good.
  void OnDestroy() override;
  /// An inactive object's body is disabled and comes back when it is active again.
  void OnActiveChanged(bool active) override;

 protected:
  Collider2D() = default;
  /// Tells the world that a shape parameter changed (no-op before the creation call).
  void Touch();

 private:
  friend class Physics2DWorld;
  void Unregister();

  Vec2 offset_{};
  bool isTrigger_ = false;
  Physics2DWorld* world_ = nullptr;
  physics2d::Body* body_ = nullptr;
};

}  // namespace orb
