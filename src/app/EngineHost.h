#pragma once
#include <optional>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"

namespace orb {

class Display;

/// One line of the run's output on stdout, flushed at once: an empty text, or why it was not
/// written (a full disk, a closed stdout).
std::string WriteOutputLine(std::string line);

/// The script runner's commands carried out on an engine: pointer events into its input queue,
/// the overlay's named objects, the tilt and the date, screenshots, `state` lines on stdout and
/// the full-screen ad. AppHost adds the window, the bot and the check mode around it; the tests'
/// driver (tests/support/GameDriver.h) uses it as it is, so scripts and tests speak one language.
class EngineHost : public RunnerHost {
 public:
  void QueuePointer(Pointer phase, Vec2 position) override;
  std::optional<Vec2> CenterOf(const std::string& name) override;
  bool HasObject(const std::string& name) override;
  void SetTilt(Vec3 reading) override;
  void SetDate(LocalDate date) override;
  std::string Screenshot(const std::string& path) override;
  std::string PrintState() override;
  std::string AdWatch() override;
  std::string AdClose() override;

 protected:
  /// The engine the commands act on.
  virtual Engine& HostEngine() = 0;
  /// The display a screenshot is drawn into (made on first use), or null when none can be made.
  virtual Display* ScreenshotDisplay() = 0;
};

}  // namespace orb
