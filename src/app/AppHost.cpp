#include "app/AppHost.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include "app/Autoplay.h"
#include "app/FrameChecker.h"
#include "app/StateReport.h"
#include "content/Scenes.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AppFrame.h"
#include "platform/ads/FillMode.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SdlPlatform.h"
#include "platform/input/Pointer.h"
#include "platform/input/SdlEvents.h"
#include "platform/os/Application.h"
#include "platform/render/Display.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"

namespace orb {

namespace {
constexpr float kFrameSeconds = 1.f / 60.f;

}

AppHost::AppHost(const AppOptions& options) : options_(options) {}

AppHost::~AppHost() { Close(); }

std::string AppHost::Open() {
  LogSink::SetEcho(!options_.quiet);
  std::string folder = options_.dataDir.empty() ? DefaultDataFolder() : options_.dataDir;
  DataFolder::SetPath(folder);
  if (DataFolder::EnsureWritable()) {
    // Two copies on one folder would each rewrite the preferences from their own memory and
    // drop the other's changes: the second one stops here, before it reads or writes anything.
    if (DataFolder::LockForProcess() == DataFolder::Lock::HeldByAnother)
      return "the game is already running with the data folder " + folder +
             "; give this copy another one with --data-dir DIR";
    DataFolder::RemoveLeftoverTemporaries();
    LogSink::OpenFile(folder);
  }
  PlayerPrefs::Load();
  SetHeadless(options_.headless);
  // Headless runs have no audio device; sources still time their clips so pooling is the same.
  if (options_.headless) AudioSystem::SetSilent(true);

  engine_ = std::make_unique<Engine>();
  if (options_.seed) engine_->SeedRandom(*options_.seed);
  engine_->SetScreenSize(options_.width, options_.height);

  if (!options_.headless) {
    if (std::string problem = WindowDisplayProblem(); !problem.empty())
      return "cannot open a window: " + problem + "; run with --headless to play without a display";
    std::string error;
    display_ = Display::OpenWindow(options_.width, options_.height, options_.fullscreen, &error);
    if (!display_) return "cannot open a window (" + error + "); run with --headless to play without a display";
    engine_->SetScreenSize(display_->width(), display_->height());
  }

  auto fill = ads::FillMode::FromName(options_.ads, options_.seed.value_or(1));
  engine_->System<ads::LocalAdNetwork>().SetFillMode(fill ? *fill : ads::FillMode::Fill());
  if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(options_.seed.value_or(1));
  if (options_.check) checker_ = std::make_unique<FrameChecker>();

  RegisterGameScenes();
  engine_->LoadSceneNow(FirstSceneName());
  return {};
}

void AppHost::Close() {
  display_.reset();
  autoplay_.reset();
  checker_.reset();
  engine_.reset();
  // Changes made outside a frame (the engine's teardown) are not lost.
  PlayerPrefs::Flush();
  LogSink::CloseFile();
}

bool AppHost::EnsureDisplay() {
  if (!display_) display_ = Display::OpenOffscreen(engine_->screenWidth(), engine_->screenHeight());
  return display_ != nullptr;
}

void AppHost::RunFrame(bool draw) {
  RunAppFrame(*engine_, kFrameSeconds);
  if (checker_)
    for (const std::string& breach : checker_->Check(*engine_)) std::fprintf(stderr, "%s\n", breach.c_str());
  if (draw && EnsureDisplay()) display_->DrawFrame(*engine_);
}

bool AppHost::Step(ScriptRunner* runner, bool draw) {
  if (!options_.headless && !PumpSdlEvents(*engine_, *display_)) return false;
  if (runner && !runner->Step(*this)) {
    if (runner->failed()) {
      std::fprintf(stderr, "%s:%d: %s\n", options_.script.c_str(), runner->errorLine(), runner->error().c_str());
      scriptFailed_ = true;
    }
    return false;
  }
  if (autoplay_) autoplay_->Tick(*engine_);
  RunFrame(draw);
  if (autoplay_) {
    const auto& games = autoplay_->games();
    for (; reportedGames_ < games.size(); ++reportedGames_) {
      if (std::string reason = WriteOutputLine(Autoplay::FormatLine(games[reportedGames_])); !reason.empty()) {
        // The game lines are the run's result: one that cannot be written fails the run.
        std::fprintf(stderr, "orblify: cannot write the game lines to stdout: %s\n", reason.c_str());
        outputFailed_ = true;
        return false;
      }
    }
    if (options_.games > 0 && static_cast<int>(games.size()) >= options_.games) return false;
  }
  if (QuitRequested()) return false;
  if (checker_ && checker_->breaches() > 100) return false;  // the run is broken; stop flooding stderr
  return true;
}

int AppHost::ExitStatus() const {
  if (scriptFailed_ || outputFailed_) return 2;
  // Check mode: a breach fails the run.
  return checker_ && checker_->breaches() > 0 ? 3 : 0;
}

int AppHost::Run(ScriptRunner* runner) {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  const bool draw = !options_.headless || options_.draw;
  // A window shows one frame per --speed steps; headless runs are unpaced anyway.
  const int stepsPerFrame = options_.headless ? 1 : options_.speed;
  while (true) {
    for (int i = 0; i < stepsPerFrame; ++i)
      if (!Step(runner, draw && i == stepsPerFrame - 1)) return ExitStatus();
    if (!options_.headless) {
      // No driver here throttles presents reliably: pace the loop to 60 frames a second.
      next += std::chrono::microseconds(16667);
      auto now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else if (now - next > std::chrono::milliseconds(100))
        next = now;
    }
  }
}

Engine& AppHost::HostEngine() { return *engine_; }

Display* AppHost::ScreenshotDisplay() { return EnsureDisplay() ? display_.get() : nullptr; }

}  // namespace orb
