#pragma once
// Private to physics2d: the world's record of one object's body.
#include <box2d/box2d.h>

#include <vector>

#include "platform/core/Object.h"
#include "platform/physics2d/Collider2D.h"

namespace orb {
class Rigidbody2D;
}

namespace orb::physics2d {

/// What a fixture is built from; any difference from the built one means a new fixture.
struct FixtureSpec {
  Collider2DShape shape{};
  bool trigger = false;
  Vec2 scale{1, 1};  // the object's lossy scale (x, y), signed so that offsets mirror
  friend bool operator==(const FixtureSpec& a, const FixtureSpec& b) {
    return a.shape == b.shape && a.trigger == b.trigger && a.scale == b.scale;
  }
};

/// One collider's fixture on its object's body.
struct FixtureSlot {
  Collider2D* collider = nullptr;
  b2Fixture* fixture = nullptr;  // none until the body is built
  FixtureSpec built{};
};

/// One object's body: shared by its colliders and its Rigidbody2D, owned by the world.
struct Body {
  GameObject* object = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  std::vector<FixtureSlot> fixtures;
  b2Body* body = nullptr;  // none until first built
  float appliedMass = -1;  // the mass last handed to Box2D; -1 when stale
  // The object's world pose as last read or written by the world; a difference means user code moved it.
  Vec3 seenPosition{};
  Quat seenRotation{};
};

}  // namespace orb::physics2d
