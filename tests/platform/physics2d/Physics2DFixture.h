#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace orb::test2d {

/// One contact call as a behaviour heard it.
struct Call {
  std::string listener;  // the recording behaviour's id
  std::string other;     // the other object's name
  std::int64_t frame = 0;
  bool listenerDestroyed = false;  // the listener's object was already destroyed when called
};

/// Records every 2D contact call of its object into a shared log.
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<Call>& log, std::string id) : log_(log), id_(std::move(id)) {}
  void OnCollisionEnter2D(GameObject& other) override {
    log_.push_back({id_, other.name(), gameObject().engine().frameCount(), gameObject().destroyed()});
  }

 private:
  std::vector<Call>& log_;
  std::string id_;
};

/// An engine with helpers that build floors and balls, each with a recorder named after the object.
class Physics2DTest : public ::testing::Test {
 protected:
  Physics2DWorld& world() { return engine.System<Physics2DWorld>(); }

  /// A static box of `size` (own units) centred on `position`.
  GameObject& Floor(const std::string& name, Vec3 position, Vec2 size = {10, 1}, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider2D>(size).SetIsTrigger(trigger);
    o.AddComponent<Recorder>(calls, name);
    return o;
  }

  /// A dynamic circle of `radius`, optionally under `parent` (at `position` in world terms).
  GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f, bool trigger = false,
                   Transform* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, parent);
    o.transform().SetPosition(position);
    o.AddComponent<CircleCollider2D>(radius).SetIsTrigger(trigger);
    o.AddComponent<Rigidbody2D>();
    o.AddComponent<Recorder>(calls, name);
    return o;
  }

  static Rigidbody2D& Body(GameObject& o) { return *o.GetComponent<Rigidbody2D>(); }

  /// Advances exactly `n` physics steps, one per frame.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(Engine::kFixedDeltaTime);
  }

  std::vector<Call> CallsTo(const std::string& listener) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.listener == listener) out.push_back(c);
    return out;
  }

  Engine engine;
  std::vector<Call> calls;
};

}  // namespace orb::test2d
