#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orb {

/// Everything the command line can set.
struct AppOptions {
  bool headless = false;
  bool fullscreen = false;
  int width = 540;
  int height = 960;
  bool draw = false;  // headless: draw every frame into the offscreen surface
  std::optional<std::uint64_t> seed;
  std::string dataDir;  // empty: the per-app folder
  bool mode3D = true;
  int skin = 0;
  std::string scene;   // empty: "StartMenu"
  std::string script;  // "-" is stdin
  bool autoplay = false;
  int games = 0;  // 0: no limit
  int speed = 1;  // game steps per shown frame (window and page)
  std::string ads = "fill";  // fill | fail | none | random
  bool check = false;
  bool quiet = false;
  bool help = false;
};

/// The outcome of parsing: options, or an error message for stderr (exit status 2).
struct ParseResult {
  AppOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

/// The usage text printed by --help and after a bad option.
const char* UsageText();

}  // namespace orb
