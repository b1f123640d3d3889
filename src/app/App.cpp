#include "app/App.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/MainLoop.h"
#include "app/ScriptRunner.h"
#include "content/ContentOptions.h"
#include "content/Scenes.h"

namespace orb {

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

  std::optional<ScriptRunner> runner;
  if (!options.script.empty()) {
    std::string text;
    if (std::string reason = ReadScriptText(options.script, text); !reason.empty()) {
      std::fprintf(stderr, "orblify: cannot read script '%s': %s\n", options.script.c_str(), reason.c_str());
      return 2;
    }
    ScriptParse script = ParseScript(text);
    if (!script.ok()) {
      std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), script.errorLine, script.error.c_str());
      return 2;
    }
    runner.emplace(std::move(script.commands));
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
