// 3D physics step cost. Budgets: one 0.02 s step of a 60-sphere awake pile, contacts included,
// under 0.3 ms; the same pile at rest (asleep) at most half of the awake one.
#include <benchmark/benchmark.h>

#include <vector>

#include "Budget.h"
#include "platform/core/Engine.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"

namespace orb {
namespace {

// Counts contact calls so that delivery has a listener to reach, as items do.
class ContactCounter : public Behaviour {
 public:
  void OnCollisionEnter(GameObject&) override { ++calls; }
  void OnCollisionStay(GameObject&) override { ++calls; }
  long calls = 0;
};

void Wall(Engine& engine, Vec3 position, Vec3 scale) {
  GameObject& wall = engine.CreateObject("wall");
  wall.transform().SetPosition(position);
  wall.transform().SetLocalScale(scale);
  wall.AddComponent<BoxCollider>();
}

// The play box: a view about 5.6 wide and 10 high, closed at the sides and the bottom.
std::vector<Rigidbody*> BuildPile(Engine& engine) {
  Wall(engine, {0, -5.5f, 0}, {10, 1, 1});
  Wall(engine, {-3.3f, 0, 0}, {1, 12, 1});
  Wall(engine, {3.3f, 0, 0}, {1, 12, 1});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 60; ++i) {
    float radius = 0.26f + 0.34f * static_cast<float>((i * 7) % 11) / 10.f;
    GameObject& ball = engine.CreateObject("ball");
    ball.transform().SetPosition({-2.3f + 0.9f * static_cast<float>(i % 6), -4.f + 1.2f * static_cast<float>(i / 6), 0});
    ball.AddComponent<SphereCollider>(radius);
    auto& rb = ball.AddComponent<Rigidbody>({.freezePositionZ = true});
    ball.AddComponent<ContactCounter>();
    bodies.push_back(&rb);
  }
  // Let the pile settle so the measured steps carry a full set of resting contacts.
  for (int i = 0; i < 300; ++i) engine.Frame(Engine::kFixedDeltaTime);
  return bodies;
}

void BM_Physics3DStep60SpherePile(benchmark::State& state) {
  orb::Budget(state, 0.3);
  Engine engine;
  std::vector<Rigidbody*> bodies = BuildPile(engine);
  Physics3DWorld& world = engine.System<Physics3DWorld>();
  for (auto _ : state) {
    for (Rigidbody* rb : bodies) rb->WakeUp();
    world.PhysicsStep(Engine::kFixedDeltaTime);
    world.AfterPhysicsStep();
  }
  long calls = 0;
  for (auto& o : engine.objects())
    if (auto* c = o->GetComponent<ContactCounter>()) calls += c->calls;
  state.counters["bodies"] = world.bodyCount();
  state.counters["calls/step"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Physics3DStep60SpherePile)->Unit(benchmark::kMicrosecond);

// The same pile left to rest: nothing wakes it between steps, as a box between drops.
void BM_Physics3DStep60RestingSpheres(benchmark::State& state) {
  orb::Budget(state, 0.15);
  Engine engine;
  std::vector<Rigidbody*> bodies = BuildPile(engine);
  Physics3DWorld& world = engine.System<Physics3DWorld>();
  for (int i = 0; i < 200; ++i) {
    world.PhysicsStep(Engine::kFixedDeltaTime);
    world.AfterPhysicsStep();
  }
  for (auto _ : state) {
    world.PhysicsStep(Engine::kFixedDeltaTime);
    world.AfterPhysicsStep();
  }
  int sleeping = 0;
  for (Rigidbody* rb : bodies) sleeping += rb->IsSleeping() ? 1 : 0;
  state.counters["bodies"] = world.bodyCount();
  state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_Physics3DStep60RestingSpheres)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orb
