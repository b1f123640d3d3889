// The play screen: one whole frame of the play scene with a full box, every screen element,
// the bomb's sparks and ten live popups, with the world and overlay triangles built but not
// rasterised.
#include "app/BoxFiller.h"
#include "content/MainGameBoard.h"
#include "content/MainGameScreens.h"
#include "platform/ads/AppFrame.h"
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
  RunAppFrame(engine, kFrame);
  FillBox(engine, 60);
  for (int i = 0; i < 300; ++i) RunAppFrame(engine, kFrame);  // settle; the art finishes painting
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
    RunAppFrame(engine, kFrame);
    benchmark::DoNotOptimize(world.BuildGeometry(*camera));
    benchmark::DoNotOptimize(overlay.BuildGeometry());
  }
  state.counters["items"] = static_cast<double>(GameManager::instance->item_now_in_box.Count());
  state.counters["popups"] = static_cast<double>(popups.texts.size());
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb
