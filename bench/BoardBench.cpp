// Board play: one whole frame with a full box, and headless autoplay throughput.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/Autoplay.h"
#include "content/MainGameBoard.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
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

// 60 free items of the spawnable sizes settled into a pile. Each carries a level of its own at or
// above the top, so none merges and the count stays 60; contacts, handlers and the death test
// still run for every one of them.
void FillBox(Engine& engine, int count) {
  GameManager& gm = *GameManager::instance.get();
  bool mode3D = gm.gameMode == GameManager::_gameMode::_3D;
  for (int i = 0; i < count; ++i) {
    int size = i % 5;
    float x = -2.3f + 0.9f * static_cast<float>(i % 6);
    float y = -4.2f + 1.05f * static_cast<float>(i / 6);
    const PrefabRef& t = mode3D ? gm.items_3D[0].Item[static_cast<size_t>(size)] : gm.item_body_2D[static_cast<size_t>(size)];
    GameObject& o = engine.Instantiate(*t, {x, y, 0}, t->rotation);
    if (mode3D)
      o.GetComponent<Rigidbody>()->SetIsKinematic(false);
    else
      o.GetComponent<Rigidbody2D>()->SetBodyType(Rigidbody2D::BodyType::Dynamic);
    auto* ball = o.GetComponent<BallItem>();
    ball->item_Index = 100 + i;
    gm.item_now_in_box.Add(*ball);
  }
}

void BM_BoardFrame(benchmark::State& state) {
  LogSink::SetEcho(false);
  bool mode3D = state.range(0) != 0;
  Engine engine;
  LoadBoard(engine, mode3D, 1);
  engine.Frame(kFrame);
  FillBox(engine, 60);
  for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // settle (the art finishes painting too)
  for (auto _ : state) engine.Frame(kFrame);
  state.counters["items"] = static_cast<double>(GameManager::instance->item_now_in_box.Count());
  state.SetLabel(mode3D ? "3D" : "2D");
}
BENCHMARK(BM_BoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
        engine.Frame(kFrame);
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
