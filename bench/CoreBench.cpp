// Engine core frame costs. Budget: a frame with 200 objects, each with a behaviour and a running
// timed task, under 100 us.
#include <benchmark/benchmark.h>

#include "Budget.h"
#include "platform/core/Engine.h"

namespace orb {
namespace {

class Ticker : public Behaviour {
 public:
  int updates = 0;
  float acc = 0;
  void Start() override { StartCoroutine(Loop()); }
  void Update() override { ++updates; }
  void FixedUpdate() override { acc += 0.02f; }
  Task Loop() {
    for (;;) {
      co_await WaitForSeconds(0.05f);
      transform().SetLocalPosition(transform().localPosition() + Vec3{0.001f, 0, 0});
      co_await NextFrame();
    }
  }
};

void BM_EmptySceneFrame(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Frame(1.f / 60);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_Frame200BehavioursWithTasks(benchmark::State& state) {
  orb::Budget(state, 0.1);
  Engine engine;
  for (int i = 0; i < 200; ++i) engine.CreateObject("ticker").AddComponent<Ticker>();
  engine.Frame(1.f / 60);
  for (auto _ : state) engine.Frame(1.f / 60);
  state.counters["tasks"] = static_cast<double>(engine.runningTaskCount());
}
BENCHMARK(BM_Frame200BehavioursWithTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orb
