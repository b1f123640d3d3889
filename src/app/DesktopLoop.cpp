// The desktop's main loop: the window, or the headless host, until the game ends.
#include <cstdio>
#include <string>

#include "app/AppHost.h"
#include "app/MainLoop.h"
#include "platform/core/SdlPlatform.h"

namespace orb {

int RunMainLoop(const AppOptions& options, std::optional<ScriptRunner> runner) {
  AppHost host(options);
  if (std::string error = host.Open(); !error.empty()) {
    std::fprintf(stderr, "orblify: %s\n", error.c_str());
    return 2;
  }
  int status = host.Run(runner ? &*runner : nullptr);
  host.Close();
  ShutdownPlatform();
  return status;
}

}  // namespace orb
