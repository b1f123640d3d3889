#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"

namespace orb::test3d {

/// One contact call as a behaviour heard it.
struct Call {
  std::string listener;  // the recording behaviour's id
  std::string kind;      // "enter" or "stay"
  std::string other;     // the other object's name
  std::int64_t frame = 0;
};

/// Records every 3D contact call of its object into a shared log.
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<Call>& log, std::string id) : log_(log), id_(std::move(id)) {}
  void OnCollisionEnter(GameObject& other) override { Add("enter", other); }
  void OnCollisionStay(GameObject& other) override { Add("stay", other); }

 private:
  void Add(const char* kind, GameObject& other) {
    log_.push_back({id_, kind, other.name(), gameObject().engine().frameCount()});
  }
  std::vector<Call>& log_;
  std::string id_;
};

/// An engine with helpers that build floors and balls, each with a recorder named after the object.
class Physics3DTest : public ::testing::Test {
 protected:
  Physics3DWorld& world() { return engine.System<Physics3DWorld>(); }

  /// A static box; `size` is the collider's own size.
  GameObject& Box(const std::string& name, Vec3 position, Vec3 size = {10, 1, 10}, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>(size).SetIsTrigger(trigger);
    o.AddComponent<Recorder>(calls, name);
    return o;
  }

  /// A dynamic sphere of `radius`.
  GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<SphereCollider>(radius).SetIsTrigger(trigger);
    o.AddComponent<Rigidbody>();
    o.AddComponent<Recorder>(calls, name);
    return o;
  }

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

  static float AngleFromIdentityDegrees(Quat q) {
    return 2.f * std::acos(std::fmin(1.f, std::fabs(q.w))) * 180.f / 3.14159265f;
  }

  Engine engine;
  std::vector<Call> calls;
};

}  // namespace orb::test3d
