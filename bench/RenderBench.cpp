// World drawing costs. Budgets: building the triangles of 60 lit sphere models (transform,
// lighting, culling; no rasterising) under 1 ms, tumbling or creeping, or handing them whole to
// the GL path; a full 540x960 frame with a read-back in a real
// window (Xvfb's software GL here) under 16 ms. The offscreen software frame is for reference:
// it is why headless runs draw only when a screenshot is asked for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Budget.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace orb {
namespace {

// A full box: 60 orbs of the 11 levels in rows, textures shared per level, plus the walls and
// one merge burst, on the 540x960 portrait view.
struct Board {
  Engine engine;
  Camera* camera = nullptr;
  std::vector<Transform*> orbs;

  Board() {
    engine.SetScreenSize(540, 960);
    GameObject& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    std::vector<TexturePtr> skins;
    for (int level = 0; level < 11; ++level)
      skins.push_back(Texture::Make(128, 64, [level](int x, int y) {
        float hue = static_cast<float>(level) / 11.f;
        bool stripe = (x / 16 + y / 16) % 2 == 0;
        return Color{0.5f + 0.5f * std::sin(6.28f * hue), 0.5f + 0.5f * std::sin(6.28f * hue + 2.1f),
                     0.5f + 0.5f * std::sin(6.28f * hue + 4.2f), 1} *
               (stripe ? 1.f : 0.75f);
      }));
    for (int i = 0; i < 60; ++i) {
      int level = i % 6;
      GameObject& o = engine.CreateObject("orb");
      o.transform().SetPosition({-2.4f + static_cast<float>(i % 6) * 0.95f, -4.5f + static_cast<float>(i / 6) * 0.8f, 0});
      o.transform().SetRotation(Quat::Euler(static_cast<float>(i) * 17.f, static_cast<float>(i) * 31.f, 0));
      auto& s = o.AddComponent<SphereModel>();
      s.texture = skins[static_cast<size_t>(level)];
      s.radius = 0.26f * std::pow(1.2f, static_cast<float>(level));
      orbs.push_back(&o.transform());
    }
    struct Wall {
      Vec3 at;
      Vec2 size;
    } walls[] = {{{-2.8f, 0, 0}, {0.1f, 10}}, {{2.8f, 0, 0}, {0.1f, 10}}, {{0, -4.95f, 0}, {5.6f, 0.1f}}};
    for (const Wall& w : walls) {
      GameObject& o = engine.CreateObject("wall");
      o.transform().SetPosition(w.at);
      auto& s = o.AddComponent<SpriteRenderer>();
      s.color = Color::FromHex("#3B4163");
      s.size = w.size;
    }
    GameObject& burst = engine.CreateObject("burst");
    burst.transform().SetPosition({0, 1, -2});
    burst.AddComponent<ParticleBurst>();
    engine.Frame(1.f / 60);
  }

  // Every orb tumbles, so each frame recomputes every vertex.
  void Tumble() {
    for (Transform* t : orbs) t->Rotate({3, 5, 0});
  }
  // A pile settling: every orb slides and turns a little each frame (its rim a hundredth of a
  // pixel), as a full box does for many seconds after a drop.
  void Creep() {
    for (Transform* t : orbs) {
      t->Rotate({0.02f, 0.03f, 0});
      t->SetPosition(t->position() + Vec3{0.0004f, -0.0003f, 0});
    }
  }
};

void BM_BuildGeometry60Spheres(benchmark::State& state) {
  orb::Budget(state, 1);
  Board board;
  WorldRenderer& renderer = board.engine.System<WorldRenderer>();
  size_t vertices = 0, triangles = 0;
  for (auto _ : state) {
    board.Tumble();
    const GeometryBuffer& g = renderer.BuildGeometry(*board.camera);
    vertices = g.vertices().size();
    triangles = g.indices().size() / 3;
    benchmark::DoNotOptimize(g.vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildGeometry60Spheres)->Unit(benchmark::kMicrosecond);

// The same 60 orbs, tumbling, for a target that shades spheres itself (the GL path): each orb a
// few numbers instead of its triangles.
void BM_BuildGeometry60SpheresWhole(benchmark::State& state) {
  orb::Budget(state, 1);
  Board board;
  WorldRenderer& renderer = board.engine.System<WorldRenderer>();
  size_t spheres = 0;
  for (auto _ : state) {
    board.Tumble();
    const GeometryBuffer& g = renderer.BuildGeometry(*board.camera, true);
    spheres = g.spheres().size();
    benchmark::DoNotOptimize(g.spheres().data());
  }
  state.counters["spheres"] = static_cast<double>(spheres);
}
BENCHMARK(BM_BuildGeometry60SpheresWhole)->Unit(benchmark::kMicrosecond);

// The same 60 orbs creeping as a settling pile does: most frames only shift the kept triangles.
void BM_BuildGeometry60SpheresCreeping(benchmark::State& state) {
  orb::Budget(state, 1);
  Board board;
  WorldRenderer& renderer = board.engine.System<WorldRenderer>();
  for (auto _ : state) {
    board.Creep();
    benchmark::DoNotOptimize(renderer.BuildGeometry(*board.camera).vertices().data());
  }
}
BENCHMARK(BM_BuildGeometry60SpheresCreeping)->Unit(benchmark::kMicrosecond);

// The same frame with an overlay of 10 changing labels (a score, popups): world and overlay
// triangles built, nothing rasterised. Budget 1 ms.
const std::string kPopupTexts[] = {"+1", "+3", "+6", "+10", "+15", "+21", "+28", "+36", "+45", "+55", "+66"};

void BM_BuildGeometry60SpheresAnd10Labels(benchmark::State& state) {
  orb::Budget(state, 1);
  Board board;
  GameObject& canvasObject = board.engine.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<RectTransform>().StretchToParent();
  std::vector<Text*> labels;
  for (int i = 0; i < 10; ++i) {
    GameObject& o = board.engine.CreateObject("label", &canvasObject.transform());
    o.AddComponent<RectTransform>().AnchorAt({0.5f, 0.1f + 0.08f * static_cast<float>(i)}, {500, 90});
    Text& t = o.AddComponent<Text>();
    t.bold = true;
    labels.push_back(&t);
  }
  board.engine.Frame(1.f / 60);
  WorldRenderer& renderer = board.engine.System<WorldRenderer>();
  UiSystem& ui = board.engine.System<UiSystem>();
  int frame = 0;
  for (auto _ : state) {
    board.Tumble();
    // Popup texts repeat ("+6", "+10"...); the score label changes now and then.
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->text = kPopupTexts[(static_cast<size_t>(frame / 30) + i) % 11];
    ++frame;
    benchmark::DoNotOptimize(renderer.BuildGeometry(*board.camera).vertices().data());
    benchmark::DoNotOptimize(ui.BuildGeometry().vertices().data());
  }
}
BENCHMARK(BM_BuildGeometry60SpheresAnd10Labels)->Unit(benchmark::kMicrosecond);

void DrawFrames(benchmark::State& state, Board& board, Display& display) {
  // The first frames compile the GL driver's shaders; they are not the steady frame.
  for (int i = 0; i < 10; ++i) {
    display.DrawFrame(board.engine);
    display.WaitForFrame();
  }
  for (auto _ : state) {
    board.Tumble();
    display.DrawFrame(board.engine);
    // GL queues the work; a one-pixel read-back waits for the frame to be finished.
    display.WaitForFrame();
  }
  state.SetLabel(display.driverName());
}

void BM_WindowFrame60Spheres(benchmark::State& state) {
  orb::Budget(state, 16);
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((video && std::strcmp(video, "dummy") == 0) || (!(x11 && *x11) && !(wayland && *wayland))) {
    state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
    return;
  }
  Board board;
  std::string error;
  auto display = Display::OpenWindow(540, 960, false, &error);
  if (!display) {
    state.SkipWithError(error.c_str());
    return;
  }
  DrawFrames(state, board, *display);
}
BENCHMARK(BM_WindowFrame60Spheres)->Unit(benchmark::kMillisecond);

void BM_OffscreenSoftwareFrame60Spheres(benchmark::State& state) {
  Board board;
  auto display = Display::OpenOffscreen(540, 960);
  if (!display) {
    state.SkipWithError("no offscreen surface");
    return;
  }
  DrawFrames(state, board, *display);
}
BENCHMARK(BM_OffscreenSoftwareFrame60Spheres)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orb
