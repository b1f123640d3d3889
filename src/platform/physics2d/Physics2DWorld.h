#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Order.h"

namespace orb {

class Collider2D;
class Rigidbody2D;
namespace physics2d {
struct Body;
}

/// The 2D physics world of an engine: steps every body, moves the transforms of dynamic bodies and
/// delivers OnCollisionEnter2D after each step.
class Physics2DWorld : public EngineSystem {
 public:
  /// Made by Engine::System<Physics2DWorld>(); outlives every object of that engine.
  explicit Physics2DWorld(Engine& engine);
  ~Physics2DWorld() override;

  /// World gravity in units per second squared; a changed value wakes every dynamic body. Unsafe inside a step.
  void SetGravity(Vec2 gravity);
  /// The current gravity, (0, -9.81) until set.
  Vec2 gravity() const;

  /// Brings bodies up to date with their objects, steps once by `dt` seconds and collects the first contacts.
  void PhysicsStep(float dt) override;
  /// Delivers the first contacts of the last step in the order they began; handlers may destroy or create objects.
  void AfterPhysicsStep() override;
  /// Contacts collected for objects of the old scene are dropped.
  void OnSceneChanged() override;
  int Order() const override { return order::system::kPhysics2D; }

  /// Bodies currently simulated (built and enabled), for tests and diagnostics.
  int bodyCount() const;

  /// Velocity constraint iterations per step.
  static constexpr int kVelocityIterations = 8;
  /// Position constraint iterations per step.
  static constexpr int kPositionIterations = 3;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  template <class, class, class>
  friend class WorldComponent;
  struct Impl;

  void Attach(Collider2D& collider);
  void Attach(Rigidbody2D& rigidbody);
  void Detach(Collider2D& collider);
  void Detach(Rigidbody2D& rigidbody);
  /// Builds the body if needed and applies its object's and components' state; true when the body exists.
  bool Ensure(physics2d::Body& body);

  std::unique_ptr<Impl> impl_;
};

}  // namespace orb
