#pragma once
// Drives an engine as the app's main loop does (RunAppFrame): frames, a player's tap on a named
// widget, and whole scripts in the runner's own language. The scene and service tests share it,
// so their frames are the desktop's and the page's (the ad network answering, a covering ad
// suspending the game and taking the pointer).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/EngineHost.h"
#include "app/ScriptRunner.h"
#include "platform/ads/AppFrame.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/ui/UiSystem.h"

namespace orb::test {

/// The main loop's frame length, in real seconds.
inline constexpr float kAppFrame = 1.f / 60;

/// Runs `frames` main-loop frames.
inline void StepApp(Engine& engine, int frames = 1) {
  for (int i = 0; i < frames; ++i) RunAppFrame(engine, kAppFrame);
}

/// A tap on the centre of the named, shown UI object, through the pointer routing a finger
/// takes: down one frame, up the next. Fails, tapping nothing, when no shown object has the name.
inline ::testing::AssertionResult TapNamed(Engine& engine, const std::string& name) {
  std::optional<Vec2> at = engine.System<UiSystem>().CenterOf(name);
  if (!at) return ::testing::AssertionFailure() << name << " is not shown";
  auto& input = engine.System<InputSystem>();
  input.Queue({PointerEvent::Phase::Down, *at});
  StepApp(engine);
  input.Queue({PointerEvent::Phase::Up, *at});
  StepApp(engine);
  return ::testing::AssertionSuccess();
}

/// The script runner's host over a test's engine: the commands of a `--script` file carried out
/// as the app carries them out (EngineHost), a main-loop frame whenever one takes time, so a
/// test can say what a player does in the words a script uses.
class ScriptDriver : public EngineHost {
 public:
  explicit ScriptDriver(Engine& engine) : engine_(engine) {}

  /// Runs `script` to its end (or its `quit`); fails with "LINE: reason" at a bad line or a
  /// command that could not be carried out, as the runner would exit 2.
  ::testing::AssertionResult Run(std::string_view script) {
    ScriptParse parse = ParseScript(script);
    if (!parse.ok()) return ::testing::AssertionFailure() << parse.errorLine << ": " << parse.error;
    ScriptRunner runner(std::move(parse.commands));
    while (runner.Step(*this)) StepApp(engine_);
    if (runner.failed()) return ::testing::AssertionFailure() << runner.errorLine() << ": " << runner.error();
    return ::testing::AssertionSuccess();
  }

 protected:
  Engine& HostEngine() override { return engine_; }
  Display* ScreenshotDisplay() override {
    if (!display_) display_ = Display::OpenOffscreen(engine_.screenWidth(), engine_.screenHeight());
    return display_.get();
  }

 private:
  Engine& engine_;
  std::unique_ptr<Display> display_;
};

}  // namespace orb::test
