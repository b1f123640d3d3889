#pragma once
// Private to physics3d: the world's record of one object's body.
#include "platform/core/Object.h"
#include "platform/physics3d/Collider.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace orb {
class Behaviour;
class Rigidbody;
}

namespace orb::physics3d {

enum class Motion { Static, Kinematic, Dynamic };

/// Everything about a body that its components and transform decide; the world rebuilds what differs.
struct BodySettings {
  Motion motion = Motion::Static;
  float mass = 0;
  bool trigger = false;
  bool freezePositionZ = false;
  float friction = 0.5f;
  float restitution = 0.1f;
  float drag = 0;
  float angularDrag = 0;
  bool hasShape = false;  // false: a Rigidbody without a collider, an empty shape that touches nothing
  ColliderShape shape{};
  Vec3 scale{1, 1, 1};  // the object's lossy scale the shape was built for
  friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

/// One object's body: shared by its collider and its Rigidbody, owned by the world.
struct Body {
  std::uint64_t id = 0;  // creation order; contacts are delivered in this order
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> rigid;  // none until first built
  BodySettings applied{};
  bool inWorld = false;
  // Set when the world lets go of the body (its object is being destroyed). A dead body may still
  // be read by a contact delivery in progress; its object must not be.
  bool dead = false;
  // The object's world pose as last read or written by the world; a difference means user code moved it.
  Vec3 seenPosition{};
  Quat seenRotation{};
  // The object's behaviours, for contact calls. Components are only ever appended (an object
  // loses them all at once when it is destroyed), so the list grows from where it was last read.
  std::vector<Behaviour*> listeners;
  size_t componentsSeen = 0;
  // The body's position averaged over about the last kRestAveraging seconds: a body that gets
  // farther than kRestSpeed * kRestAveraging from it is still on its way and not at rest.
  btVector3 restPosition{0, 0, 0};
  // Awake when the current step began: an island that falls asleep in a step still moved in it.
  bool awakeBeforeStep = false;
  // The body was last brought up to date with the components it has now (see Physics3DWorld::Current).
  bool upToDate = false;
};

}  // namespace orb::physics3d
