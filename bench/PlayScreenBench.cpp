// The play screen: one whole frame of the play scene with a full box, every screen element,
// the bomb's sparks and ten live popups, with the world and overlay triangles built but not
// rasterised.
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "platform/core/Log.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "play/BallItem.h"
#include "play/GameManager.h"
#include "screens/TextPopupManager.h"
#include "screens/UIManager.h"

#include <benchmark/benchmark.h>
#include <string>

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

// 60 free items of the spawnable sizes, each with a level of its own so that none merges.
void FillBox(Engine& engine, int count) {
  GameManager& gm = *GameManager::instance.get();
  for (int i = 0; i < count; ++i) {
    int size = i % 5;
    float x = -2.3f + 0.9f * static_cast<float>(i % 6);
    float y = -4.2f + 1.05f * static_cast<float>(i / 6);
    const PrefabRef& t = gm.items_3D[0].Item[static_cast<size_t>(size)];
    GameObject& o = engine.Instantiate(*t, {x, y, 0}, t->rotation);
    o.GetComponent<Rigidbody>()->SetIsKinematic(false);
    auto* ball = o.GetComponent<BallItem>();
    ball->item_Index = 100 + i;
    gm.item_now_in_box.Add(*ball);
  }
}

void BM_PlayScreenFrame(benchmark::State& state) {
  LogSink::SetEcho(false);
  Engine engine;
  engine.SeedRandom(1);
  Engine::RegisterScene("BenchPlayScreen", [](Engine& e) {
    ContentOptions options;
    BuildMainGameBoard(e, options);
    BuildMainGameScreens(e, options);
  });
  engine.LoadSceneNow("BenchPlayScreen");
  engine.Frame(kFrame);
  FillBox(engine, 60);
  for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // settle; the art finishes painting
  UIManager& ui = *UIManager::instance.get();
  ui.Skill_Slider->SetValue(ui.Skill_Slider->maxValue());  // glow and sparks on
  TextPopupManager& popups = *TextPopupManager::instance.get();
  for (int i = 0; i < 10; ++i) {
    std::string label = std::to_string(i * 7);
    label.insert(label.begin(), '+');
    popups.MakeText(0, {static_cast<float>(i * 40 - 200), static_cast<float>(i * 30 - 150)}, 1e6f, label);
  }
  Camera* camera = Camera::main(engine);
  auto& world = engine.System<WorldRenderer>();
  auto& overlay = engine.System<UiSystem>();
  world.BuildGeometry(*camera);
  overlay.BuildGeometry();  // the first build rasterises the labels' text once
  for (auto _ : state) {
    engine.Frame(kFrame);
    benchmark::DoNotOptimize(world.BuildGeometry(*camera));
    benchmark::DoNotOptimize(overlay.BuildGeometry());
  }
  state.counters["items"] = static_cast<double>(GameManager::instance->item_now_in_box.Count());
  state.counters["popups"] = static_cast<double>(popups.texts.size());
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb
