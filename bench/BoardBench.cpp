// Board play: one whole frame with a full box, and headless autoplay throughput.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Budget.h"
#include "app/Autoplay.h"
#include "app/BoxFiller.h"
#include "content/MainGameBoard.h"
#include "platform/ads/AppFrame.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

void LoadBoard(Engine& engine, bool mode3D, std::uint64_t seed) {
  ContentOptions options;
  options.mode3D = mode3D;
  std::string name = mode3D ? "BenchBoard3D" : "BenchBoard2D";
  Engine::RegisterScene(name, [options](Engine& e) { BuildMainGameBoard(e, options); });
  engine.SeedRandom(seed);
  engine.LoadSceneNow(name);
}

void BM_BoardFrame(benchmark::State& state) {
  LogSink::SetEcho(false);
  bool mode3D = state.range(0) != 0;
  Engine engine;
  LoadBoard(engine, mode3D, 1);
  RunAppFrame(engine, kFrame);
  FillBox(engine, 60);
  for (int i = 0; i < 300; ++i) RunAppFrame(engine, kFrame);  // settle (the art finishes painting too)
  for (auto _ : state) RunAppFrame(engine, kFrame);
  state.counters["items"] = static_cast<double>(GameManager::instance->item_now_in_box.Count());
  state.SetLabel(mode3D ? "3D" : "2D");
}
BENCHMARK(BM_BoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// How a settled 3D pile looks, for changes to the physics that must keep it looking right: the
// mean height of the orbs' centres and the deepest and mean overlap of two touching orbs, in
// world units (a sinking pile overlaps more). One box is one sample of a chaotic settling: the
// overlaps move little between equally good solvers, the height by a few hundredths.
struct PileShape {
  double meanHeight = 0, deepestOverlap = 0, meanOverlap = 0;
};

PileShape MeasurePile() {
  struct Orb {
    Vec3 centre;
    float radius;
  };
  std::vector<Orb> orbs;
  GameManager::instance->item_now_in_box.ForEach([&](BallItem& item) {
    const auto* sphere = item.gameObject().GetComponent<SphereCollider>();
    if (!sphere) return;
    const Vec3 scale = item.transform().lossyScale();
    orbs.push_back({item.transform().position(), sphere->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)})});
  });
  PileShape shape;
  int touching = 0;
  for (size_t i = 0; i < orbs.size(); ++i) {
    shape.meanHeight += orbs[i].centre.y / static_cast<double>(orbs.size());
    for (size_t j = i + 1; j < orbs.size(); ++j) {
      const double overlap = orbs[i].radius + orbs[j].radius - (orbs[i].centre - orbs[j].centre).Length();
      shape.deepestOverlap = std::max(shape.deepestOverlap, overlap);
      if (overlap > 0) {
        shape.meanOverlap += overlap;
        ++touching;
      }
    }
  }
  if (touching) shape.meanOverlap /= touching;
  return shape;
}

bool PileAsleep() {
  bool asleep = true;
  GameManager::instance->item_now_in_box.ForEach([&](BallItem& item) {
    const auto* body = item.gameObject().GetComponent<Rigidbody>();
    // (The orb waiting at the dropper is kinematic and never sleeps.)
    asleep = asleep && (!body || body->isKinematic() || body->IsSleeping());
  });
  return asleep;
}

// A frame of the 3D board while the pile of a freshly filled box settles, from 1 s to 4 s after
// the fill (every orb awake and jittering, its contacts delivered each step): the page's hardest
// steady case. Each iteration is one such box; the time is per frame of the window.
void BM_BoardSettlingFrame(benchmark::State& state) {
  orb::Budget(state, 0.15);
  LogSink::SetEcho(false);
  constexpr int kFrames = 180;
  double items = 0;
  for (auto _ : state) {
    Engine engine;
    LoadBoard(engine, true, 1);
    RunAppFrame(engine, kFrame);
    FillBox(engine, 60);
    for (int i = 0; i < 60; ++i) RunAppFrame(engine, kFrame);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) RunAppFrame(engine, kFrame);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames);
    items = static_cast<double>(GameManager::instance->item_now_in_box.Count());
    // After the window (outside its time): the pile's shape once it sleeps.
    int frames = 60 + kFrames;
    for (; frames < 60 * 30 && !PileAsleep(); ++frames) RunAppFrame(engine, kFrame);
    const PileShape shape = MeasurePile();
    state.counters["settled_height"] = shape.meanHeight;
    state.counters["deepest_overlap"] = shape.deepestOverlap;
    state.counters["mean_overlap"] = shape.meanOverlap;
    state.counters["frames_to_sleep"] = frames;
  }
  state.counters["items"] = items;
}
// Building a box costs more than its window: a few boxes are enough.
BENCHMARK(BM_BoardSettlingFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Three seeded games played by the bot, headless: game seconds per wall second.
void BM_AutoplayThroughput(benchmark::State& state) {
  LogSink::SetEcho(false);
  bool mode3D = state.range(0) != 0;
  double gameSeconds = 0, wallSeconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      Engine engine;
      LoadBoard(engine, mode3D, seed);
      Autoplay bot(seed);
      auto start = std::chrono::steady_clock::now();
      while (bot.games().empty() && engine.frameCount() < 60 * 60 * 20) {
        bot.Tick(engine);
        RunAppFrame(engine, kFrame);
      }
      wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      frames += engine.frameCount();
      gameSeconds += static_cast<double>(engine.frameCount()) * kFrame;
    }
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["frames"] = static_cast<double>(frames);
  state.SetLabel(mode3D ? "3D" : "2D");
}
BENCHMARK(BM_AutoplayThroughput)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orb
