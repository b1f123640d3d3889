// 2D physics step cost. Budget: one 0.02 s step of 60 awake, shifting circles in a walled box,
// transform sync and contact delivery included, under 0.15 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Budget.h"
#include "platform/core/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace orb {
namespace {

// Counts contact calls so that delivery has a listener to reach, as items do.
class ContactCounter : public Behaviour {
 public:
  void OnCollisionEnter2D(GameObject&) override { ++calls; }
  long calls = 0;
};

// A wall like the play field's: a unit box hanging off its origin, scaled after it is placed.
void Wall(Engine& engine, Vec3 position, Vec2 offset, Vec3 scale) {
  GameObject& wall = engine.CreateObject("wall");
  wall.transform().SetPosition(position);
  wall.AddComponent<BoxCollider2D>(Vec2{1, 1}, offset);
  wall.transform().SetLocalScale(scale);
}

// The play box of a 5.625 x 10 view: side walls outside the view edges, the floor below it.
std::vector<Rigidbody2D*> BuildPile(Engine& engine) {
  Wall(engine, {-2.8125f, 5, 0}, {-0.5f, -0.5f}, {1, 10, 1});
  Wall(engine, {2.8125f, 5, 0}, {0.5f, -0.5f}, {1, 10, 1});
  Wall(engine, {0, -5, 0}, {0, -0.5f}, {10, 1, 1});
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 60; ++i) {
    float radius = 0.26f + 0.34f * static_cast<float>((i * 7) % 11) / 10.f;
    GameObject& ball = engine.CreateObject("ball");
    ball.transform().SetPosition({-2.2f + 0.88f * static_cast<float>(i % 6), -4.f + 1.25f * static_cast<float>(i / 6), 0});
    ball.AddComponent<CircleCollider2D>(radius);
    bodies.push_back(&ball.AddComponent<Rigidbody2D>());
    ball.AddComponent<ContactCounter>();
  }
  // Let the pile settle so the measured steps carry a full set of resting contacts.
  for (int i = 0; i < 300; ++i) engine.Frame(Engine::kFixedDeltaTime);
  return bodies;
}

// Small sideways pushes that change every step: the pile keeps shifting and nothing sleeps.
void Nudge(std::vector<Rigidbody2D*>& bodies, long step) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    float phase = 0.37f * static_cast<float>(step) + 1.7f * static_cast<float>(i);
    bodies[i]->AddForce({2.f * std::sin(phase), 1.f * std::cos(phase)});
  }
}

void BM_Physics2DStep60CirclePile(benchmark::State& state) {
  orb::Budget(state, 0.15);
  Engine engine;
  std::vector<Rigidbody2D*> bodies = BuildPile(engine);
  Physics2DWorld& world = engine.System<Physics2DWorld>();
  long step = 0;
  int awake = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Nudge(bodies, step++);
    state.ResumeTiming();
    world.PhysicsStep(Engine::kFixedDeltaTime);
    world.AfterPhysicsStep();
  }
  for (Rigidbody2D* rb : bodies) awake += rb->IsAwake() ? 1 : 0;
  long calls = 0;
  for (auto& o : engine.objects())
    if (auto* c = o->GetComponent<ContactCounter>()) calls += c->calls;
  state.counters["bodies"] = world.bodyCount();
  state.counters["awake"] = awake;
  state.counters["calls/step"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Physics2DStep60CirclePile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orb
