// Overlay costs. Budget: layout and triangles of a paused play screen (about 40 elements, a
// changing score) under 150 us a frame; its frame as drawn (the triangles kept while nothing
// changes) under 30 us; routing one tap (press and release) under 25 us. Drawing
// it with the software renderer is timed for screenshots only.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Budget.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace orb {
namespace {

GameObject& Element(Engine& e, const std::string& name, Transform& parent, Vec2 anchor, Vec2 size) {
  GameObject& o = e.CreateObject(name, &parent);
  o.AddComponent<RectTransform>().AnchorAt(anchor, size);
  return o;
}

// A play screen: input area, score, setting button, bomb button and meter, and three hidden
// panels with their buttons and labels.
struct PlayScreen {
  explicit PlayScreen(Engine& e) : engine(e) {
    engine.SetScreenSize(540, 960);
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& input = engine.CreateObject("InputButton", &canvas.transform());
    input.AddComponent<RectTransform>().StretchToParent();
    input.AddComponent<Image>().color = Color{1, 1, 1, 0};
    input.AddComponent<Button>();
    score = &Element(engine, "Score_Text", canvas.transform(), {0.5f, 0.92f}, {600, 160}).AddComponent<Text>();
    score->fontSize = 110;
    score->bold = true;
    score->shadowColor = Color{0, 0, 0, 0.4f};
    GameObject& setting = Element(engine, "button_Setting", canvas.transform(), {0.9f, 0.95f}, {130, 130});
    auto& face = setting.AddComponent<Image>();
    face.cornerRadius = 65;
    face.shadowColor = Color{0, 0, 0, 0.3f};
    setting.AddComponent<Button>();
    meter = &Element(engine, "Skill_Slider", canvas.transform(), {0.5f, 0.08f}, {700, 40}).AddComponent<Slider>();
    meter->SetMaxValue(50);
    meter->showHandle = true;
    for (const char* name : {"SettingMenu", "WatchAds_Menu", "endMenu"}) {
      GameObject& panel = engine.CreateObject(name, &canvas.transform());
      panel.AddComponent<RectTransform>().StretchToParent();
      panel.AddComponent<Image>().color = Color{0, 0, 0, 0.6f};
      GameObject& card = Element(engine, "card", panel.transform(), {0.5f, 0.5f}, {860, 1000});
      auto& cardFace = card.AddComponent<Image>();
      cardFace.cornerRadius = 64;
      cardFace.shadowColor = Color{0, 0, 0, 0.4f};
      for (int i = 0; i < 4; ++i) {
        GameObject& b = Element(engine, "button", card.transform(), {0.5f, 0.8f - 0.2f * static_cast<float>(i)}, {640, 150});
        auto& img = b.AddComponent<Image>();
        img.cornerRadius = 75;
        img.gradient = 0.12f;
        img.shadowColor = Color{0, 0, 0, 0.25f};
        b.AddComponent<Button>();
        GameObject& label = engine.CreateObject("label", &b.transform());
        label.AddComponent<RectTransform>().StretchToParent();
        label.AddComponent<Text>().text = "Button " + std::to_string(i);
      }
      panel.SetActive(std::string(name) == "SettingMenu");  // one panel shown, as when paused
    }
  }
  Engine& engine;
  Text* score = nullptr;
  Slider* meter = nullptr;
};

// The play screen's 540 x 960 target; nullptr (the run marked skipped) when there is none.
std::unique_ptr<Display> OffscreenOrSkip(benchmark::State& state) {
  auto display = Display::OpenOffscreen(540, 960);
  if (!display) state.SkipWithError("no offscreen display");
  return display;
}

void BM_PlayScreenGeometry(benchmark::State& state) {
  orb::Budget(state, 0.15);
  Engine engine;
  PlayScreen screen(engine);
  auto& ui = engine.System<UiSystem>();
  int n = 0;
  for (auto _ : state) {
    // A score that changes every tenth frame, as merges come in.
    screen.score->text = std::to_string(100 + (n++ / 10));
    benchmark::DoNotOptimize(ui.BuildGeometry().vertices().size());
  }
  state.counters["vertices"] = static_cast<double>(ui.BuildGeometry().vertices().size());
  state.counters["batches"] = static_cast<double>(ui.BuildGeometry().batches().size());
}
BENCHMARK(BM_PlayScreenGeometry)->Unit(benchmark::kMicrosecond);

// What a frame pays for the overlay when it draws: the picture's number each frame, the triangles
// only on the frames whose score changed.
void BM_PlayScreenPrepared(benchmark::State& state) {
  orb::Budget(state, 0.03);
  Engine engine;
  PlayScreen screen(engine);
  auto display = OffscreenOrSkip(state);
  if (!display) return;
  auto& ui = engine.System<UiSystem>();
  RenderContext ctx{display->sdlRenderer(), 540, 960};
  int n = 0;
  for (auto _ : state) {
    screen.score->text = std::to_string(100 + (n++ / 10));
    benchmark::DoNotOptimize(ui.PreparePicture(ctx));
  }
  state.counters["builds_per_frame"] = static_cast<double>(ui.geometryBuilds()) / static_cast<double>(n);
}
BENCHMARK(BM_PlayScreenPrepared)->Unit(benchmark::kMicrosecond);

void BM_TapRouting(benchmark::State& state) {
  orb::Budget(state, 0.025);
  Engine engine;
  PlayScreen screen(engine);
  auto& ui = engine.System<UiSystem>();
  int clicks = 0;
  engine.Find("button")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Vec2 at = *ui.CenterOf("button");
  for (auto _ : state) {
    ui.OnPointer({PointerEvent::Phase::Down, at});
    ui.OnPointer({PointerEvent::Phase::Up, at});
  }
  state.counters["clicks"] = static_cast<double>(clicks);
}
BENCHMARK(BM_TapRouting)->Unit(benchmark::kMicrosecond);

void BM_PlayScreenSoftwareDraw(benchmark::State& state) {
  Engine engine;
  PlayScreen screen(engine);
  auto display = OffscreenOrSkip(state);
  if (!display) return;
  for (auto _ : state) display->DrawFrame(engine);
}
BENCHMARK(BM_PlayScreenSoftwareDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb
