#include "app/App.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/MainLoop.h"
#include "app/ScriptRunner.h"
#include "content/ContentOptions.h"
#include "content/Scenes.h"

namespace orb {
namespace {

// A standard stream the game was started without is held open on /dev/null for reading: no
// file the game opens later (the log, a temporary of a save) can take its number and receive
// the run's output, and a write to a closed stdout fails where it can be reported.
void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int RunApp(int argc, char** argv) {
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "orblify: %s\n%s", parsed.error.c_str(), UsageText());
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  KeepStandardStreamsOpen();
  std::optional<ScriptRunner> runner;
  if (!options.script.empty()) {
    // Read a line at a time as the run goes: a script that never ends (a pipe) still runs.
    std::string reason;
    std::unique_ptr<ScriptReader> reader = ScriptReader::Open(options.script, reason);
    if (!reader) {
      std::fprintf(stderr, "orblify: cannot read script '%s': %s\n", options.script.c_str(), reason.c_str());
      return 2;
    }
    runner.emplace(std::move(reader));
  }

  ContentOptions& content = ContentOptions::Get();
  content.mode3D = options.mode3D;
  content.skin = options.skin;
  if (!options.scene.empty()) {
    if (!IsGameScene(options.scene)) {
      std::fprintf(stderr, "orblify: unknown scene '%s'\n%s", options.scene.c_str(), UsageText());
      return 2;
    }
    content.firstTarget = options.scene;
  }

  return RunMainLoop(options, std::move(runner));
}

}  // namespace orb
