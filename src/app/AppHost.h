#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/EngineHost.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"

namespace orb {

class Display;
class Autoplay;
class FrameChecker;

/// The running app: the engine, the window or offscreen display, the main loop, the bot and
/// the check mode; the script's commands act on the engine through EngineHost.
class AppHost : public EngineHost {
 public:
  explicit AppHost(const AppOptions& options);
  ~AppHost() override;

  /// Sets up the data folder, the log, the engine, the display and the first scene; returns an
  /// error text for stderr when the app cannot start (exit status 2).
  std::string Open();
  /// The main loop; returns the exit status.
  int Run(ScriptRunner* runner);
  /// One pass of the main loop, unpaced: window events, the script, the bot, one frame (drawn
  /// when `draw`); false once the loop should end. Run() calls it; so does the browser's loop.
  bool Step(ScriptRunner* runner, bool draw);
  /// The loop's exit status: 2 when a script command failed (its FILE:LINE: reason is on
  /// stderr) or a game line could not be written, 3 when check mode found a breach, else 0.
  int ExitStatus() const;
  void Close();

  Engine& engine() { return *engine_; }

 protected:
  Engine& HostEngine() override;
  Display* ScreenshotDisplay() override;

 private:
  /// One loop iteration after input: the ad network, suspension, the frame, drawing.
  void RunFrame(bool draw);
  bool EnsureDisplay();

  AppOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<FrameChecker> checker_;
  size_t reportedGames_ = 0;
  bool scriptFailed_ = false;
  bool outputFailed_ = false;  // a game line could not be written
};

}  // namespace orb
