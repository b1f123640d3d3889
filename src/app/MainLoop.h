#pragma once
#include <optional>

#include "app/CommandLine.h"
#include "app/ScriptRunner.h"

namespace orb {

/// Runs the game with the parsed options (and the script, when one was given). CMake picks the
/// loop of the build:
/// - DesktopLoop.cpp opens the window or the headless host, runs it until the game ends and
///   returns the exit status;
/// - BrowserLoop.cpp, once the stored data is loaded, opens the app and runs its frames from
///   the page's animation callbacks in fixed 1/60 s steps (a hidden page stops the steps and
///   holds the sound); it returns 0 at once and the page keeps the game running after main().
int RunMainLoop(const AppOptions& options, std::optional<ScriptRunner> runner);

}  // namespace orb
