#pragma once
// Drives an engine as the app's main loop does (RunAppFrame): frames, and a player's tap on a
// named widget. The scene and service tests share it, so their frames are the desktop's and the
// page's (the ad network answering, a covering ad suspending the game and taking the pointer).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ads/AppFrame.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"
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

}  // namespace orb::test
