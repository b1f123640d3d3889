#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Order.h"

#include <memory>

namespace orb {

class Collider;
class Rigidbody;
namespace physics3d {
struct Body;
}

/// The 3D physics world of an engine: steps every body, moves the transforms of dynamic bodies and
/// delivers OnCollisionEnter / OnCollisionStay after each step.
class Physics3DWorld : public EngineSystem {
 public:
  /// Made by Engine::System<Physics3DWorld>(); outlives every object of that engine.
  explicit Physics3DWorld(Engine& engine);
  ~Physics3DWorld() override;

  /// World gravity in units per second squared; a changed value wakes every dynamic body. Safe every step.
  void SetGravity(Vec3 gravity);
  /// The current gravity, (0, -9.81, 0) until set.
  Vec3 gravity() const;

  /// Brings bodies up to date with their objects, steps once by `dt` seconds and collects the contacts.
  void PhysicsStep(float dt) override;
  /// Delivers the contacts of the last step in body creation order; handlers may destroy or create objects.
  void AfterPhysicsStep() override;
  int Order() const override { return order::system::kPhysics3D; }

  /// Bodies currently simulated (in the world), for tests and diagnostics.
  int bodyCount() const;
  /// Dynamic bodies that were awake when the last step began, for diagnostics: a pile that has
  /// fallen asleep costs a step almost nothing, so a frame's cost says little without it.
  int awakeBodyCount() const;

  /// A pair counts as touching when one of its contact points is at most this far apart, in world units.
  static constexpr float kTouchDistance = 0.005f;
  /// Constraint solver iterations per step (Bullet's own default; twice as many halve a pile's
  /// overlap of about 0.005 units, well under a pixel, at twice the solver's cost).
  static constexpr int kSolverIterations = 10;
  /// A dynamic body whose average speed over about the last kRestAveraging seconds is below this
  /// (world units per second), and whose speed is below Bullet's limits (0.8 units/s, 1 rad/s),
  /// for kTimeToSleep seconds may sleep; its island sleeps once every body of it may. The
  /// solver's jitter in a pile averages out; the slow creep of a pile that has come to rest
  /// (a few hundredths of a unit a second, about a pixel) does not keep it awake.
  static constexpr float kRestSpeed = 0.03f;
  /// The time over which a body's speed is averaged for kRestSpeed, in seconds.
  static constexpr float kRestAveraging = 0.5f;
  /// Seconds at rest before a body may sleep (the same as the 2D world's).
  static constexpr float kTimeToSleep = 0.5f;

 private:
  friend class Collider;
  friend class Rigidbody;
  template <class, class, class>
  friend class WorldComponent;
  struct Impl;

  void Attach(Collider& collider);
  void Attach(Rigidbody& rigidbody);
  void Detach(Collider& collider);
  void Detach(Rigidbody& rigidbody);
  /// Builds the body if needed and applies its components' settings; true when the body exists.
  bool Ensure(physics3d::Body& body);
  /// Whether `body` already is what Ensure would make of it, by the few things that can change
  /// without telling the world: every component setter applies its value at once.
  static bool Current(const physics3d::Body& body);

  std::unique_ptr<Impl> impl_;
};

}  // namespace orb
