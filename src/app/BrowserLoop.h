#pragma once
#include <optional>

#include "app/CommandLine.h"
#include "app/ScriptRunner.h"

namespace orb {

/// Starts the game in the browser: once the stored data is loaded, opens the app and runs its
/// frames from the page's animation callbacks in fixed 1/60 s steps; a hidden page stops the
/// steps and holds the sound. Returns at once; the page keeps the game running after main().
void RunInBrowser(const AppOptions& options, std::optional<ScriptRunner> runner);

}  // namespace orb
