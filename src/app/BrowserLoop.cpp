#include "app/MainLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/FixedStepClock.h"
#include "app/StateReport.h"
#include "content/FirstScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/PageFeatures.h"
#include "platform/web/PageScreen.h"

namespace orb {
namespace {

// Everything the page's callbacks reach; it lives as long as the page.
struct BrowserLoop {
  AppOptions options;
  std::optional<ScriptRunner> runner;
  std::unique_ptr<AppHost> host;
  FixedStepClock clock;
  bool hidden = false;
  bool drawnOnce = false;
  // The first scene's art to paint while the storage loads, and the next piece of it.
  std::vector<void (*)()> artAhead;
  size_t nextArt = 0;
};

BrowserLoop& Loop() {
  static BrowserLoop* loop = new BrowserLoop;  // never destroyed: callbacks may come until the page closes
  return *loop;
}

// Start-up milestones on the page's timeline, so its figures can say where the time goes.
EM_JS(void, MarkOnTimeline, (const char* name), {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark(UTF8ToString(name));
});

void Mark(const char* name) { MarkOnTimeline(name); }

void Finish() {
  BrowserLoop& loop = Loop();
  AudioSystem::HoldSound(true);
  std::fprintf(stderr, "orblify: the game ended (status %d)\n", loop.host->ExitStatus());
  loop.host->Close();
  loop.host.reset();
}

EM_BOOL OnAnimationFrame(double timeMs, void*) {
  BrowserLoop& loop = Loop();
  if (!loop.host) return EM_FALSE;
  if (loop.hidden) return EM_TRUE;
  const Engine& engine = loop.host->engine();
  int steps = loop.clock.StepsFor(timeMs / 1000.0);
  if (loop.options.speed == 1) {
    // A late frame catches up with at most the physics steps of a usual one; the rest waits.
    const float stepSeconds = static_cast<float>(loop.clock.settings().stepSeconds);
    int play = loop.clock.StepsToPlay(steps, Engine::kFixedDeltaTime,
                                      [&](int n) { return engine.PhysicsStepsAhead(n, stepSeconds); });
    loop.clock.Defer(steps - play);
    steps = play;
  } else {
    // --speed plays several steps of game time for each step of real time (long bot runs).
    steps *= loop.options.speed;
  }
  if (steps == 0 && loop.drawnOnce) return EM_TRUE;  // nothing moved: the canvas keeps its frame
  double start = emscripten_get_now();
  const std::int64_t physicsStepsBefore = engine.physicsStepCount();
  const double physicsSecondsBefore = engine.physicsSeconds();
  loop.host->engine().SetSafeArea(PageSafeArea());
  // The first callback draws the opening frame at once rather than wait a step.
  int passes = std::max(steps, 1);
  for (int i = 0; i < passes; ++i) {
    if (!loop.host->Step(loop.runner ? &*loop.runner : nullptr, i == passes - 1)) {
      Finish();
      return EM_FALSE;
    }
  }
  if (!loop.drawnOnce) Mark("orb-first-frame-drawn");
  loop.drawnOnce = true;
  BrowserFrameWork work{passes, static_cast<int>(engine.physicsStepCount() - physicsStepsBefore),
                        (engine.physicsSeconds() - physicsSecondsBefore) * 1000.0};
  if (const auto* world = engine.FindSystem<Physics3DWorld>()) work.awakeBodies3d = world->awakeBodyCount();
  NoteBrowserFrame(engine.activeSceneName(), emscripten_get_now() - start, work);
  ShareScreenReading(loop.host->engine());
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  BrowserLoop& loop = Loop();
  loop.hidden = event->hidden;
  // Nothing of the hidden time is played afterwards, and nothing sounds meanwhile.
  if (loop.hidden) loop.clock.Pause();
  AudioSystem::HoldSound(loop.hidden);
  return EM_FALSE;
}

// The storage loads in answers of the browser that each need the page's thread: the first
// scene's art is painted meanwhile a piece per task, so the answers still come between the
// pieces, and the first frame finds the art made. Once the game opened the rest is left to it.
void PaintArtAhead(void*) {
  BrowserLoop& loop = Loop();
  if (loop.host || loop.nextArt >= loop.artAhead.size()) return;
  loop.artAhead[loop.nextArt++]();
  emscripten_async_call(PaintArtAhead, nullptr, 0);
}

void StartGame(void*) {
  BrowserLoop& loop = Loop();
  Mark("orb-storage-ready");
  loop.host = std::make_unique<AppHost>(loop.options);
  if (std::string error = loop.host->Open(); !error.empty()) {
    std::fprintf(stderr, "orblify: %s\n", error.c_str());
    loop.host.reset();
    return;
  }
  Mark("orb-app-opened");
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

}  // namespace

int RunMainLoop(const AppOptions& options, std::optional<ScriptRunner> runner) {
  BrowserLoop& loop = Loop();
  Mark("orb-main");
  loop.options = options;
  // The data folder lives in the browser's storage, which loads asynchronously: the first scene
  // waits for it, so the best score and preferences are there from the first frame.
  if (loop.options.dataDir.empty()) loop.options.dataDir = kBrowserDataFolder;
  loop.runner = std::move(runner);
  // Another tab of the page took the data over: what this one would write is no longer kept.
  SetBrowserStorageMovedListener([] {
    if (Loop().host) Finish();
  });
  StartBrowserStorage(StartGame, nullptr);
  if (!loop.host) {
    loop.artAhead = FirstSceneArtAhead();
    emscripten_async_call(PaintArtAhead, nullptr, 0);
  }
  return 0;
}

}  // namespace orb

extern "C" {

/// The runner's `state` JSON of the running game ("{}" before it starts or after it ended);
/// valid until the next call. For the page's tests.
EMSCRIPTEN_KEEPALIVE const char* orb_state_json() {
  static std::string text;
  orb::BrowserLoop& loop = orb::Loop();
  text = loop.host ? orb::BuildStateJson(loop.host->engine()) : "{}";
  return text.c_str();
}

}  // extern "C"

extern "C" {

/// The loop's clock as JSON, in milliseconds of the page's frame times: the last frame counted,
/// the time cut off in stalls so far and the time waiting for the next step. With the steps
/// played it tells the page's tests whether the loop keeps real time even on a machine too
/// slow to keep up. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* orb_loop_clock() {
  static char text[160];
  const orb::FixedStepClock& clock = orb::Loop().clock;
  std::snprintf(text, sizeof text, "{\"frameMs\":%.3f,\"droppedMs\":%.3f,\"pendingMs\":%.3f}",
                clock.lastFrameSeconds() * 1000.0, clock.droppedSeconds() * 1000.0, clock.pendingSeconds() * 1000.0);
  return text;
}

}  // extern "C"
