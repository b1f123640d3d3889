/*
 * Turns argv into an AppOptions or one error message, without acting on any option itself.
 * ParseCommandLine walks the arguments left to right, taking an option's value from the argument
 * after it and checking numbers through ParseNumber and ParseSize. The first error ends the walk
 * with the options perhaps half filled, so a caller must look at ok() before using them. The usage
 * text and the --skin error both take their range from SkinChoices, so they agree.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "content/Scenes.h"
#include "content/Skins.h"

namespace orb {
namespace {

// Succeeds only when the whole text is one number that fits T: "12x", an empty text, a leading
// space or plus sign and an overflow all fail. A failure can still have changed out, as "12x"
// leaves 12 there.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "540x960" splits at index 3 into 540 and 960. Only the first x splits, so "540x960x2" fails on
// the leftover "x2". w and h may already be overwritten when this returns false.
bool ParseSize(std::string_view text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
         h <= 8192;
}

// The skin numbers `--skin` takes: "0 or 1" for two sets, "0 to N" for more.
std::string SkinChoices() {
  const int last = Skins::kSkinCount - 1;
  return last == 1 ? "0 or 1" : "0 to " + std::to_string(last);
}

}  // namespace

const char* UsageText() {
  // Static, so the pointer handed out stays valid after the return; the text is put together once,
  // on the first call.
  static const std::string text = std::string(
      "usage: orblify [options]\n"
         "  --help                 print this text and exit\n"
         "  --headless             no window and no audio device; fixed 1/60 s frames as fast as possible\n"
         "  --size WxH             window or offscreen size in pixels (default 540x960)\n"
         "  --fullscreen           open the window full-screen\n"
         "  --draw                 headless: draw every frame (otherwise only for screenshots)\n"
         "  --seed N               make every random draw reproducible\n"
         "  --data-dir DIR         keep preferences, the best score and the log in DIR\n"
         "  --mode 2d|3d           the play scene's mode (default 3d)\n"
         "  --skin N               the play scene's skin set, ") + SkinChoices() + " (default 0)\n"
         "  --scene NAME           the first scene hands over to NAME (" + GameSceneChoices() + ") instead of StartMenu\n"
         "  --script FILE          drive the run from a script file ('-' reads stdin)\n"
         "  --autoplay             let the bot play\n"
         "  --games N              with --autoplay: stop after N games, one line per game\n"
         "  --speed N              window and page: N game steps per shown frame, 1 to 100 (default 1)\n"
         "  --ads fill|fail|none|random   how the local ad network answers (default fill)\n"
         "  --check                verify the board and the pools every frame; exit 3 on a breach\n"
         "  --quiet                keep log lines out of stderr (they still go to the log file)\n";
  return text.c_str();
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  ParseResult r;
  AppOptions& o = r.options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Moves i on to the value, so the loop does not read it as an option. Whatever comes next is
    // taken, even a text starting with dashes: "--script --quiet" names a script "--quiet".
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        r.error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--draw") {
      o.draw = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--check") {
      o.check = true;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--size") {
      if (!value(v)) return r;
      if (!ParseSize(v, o.width, o.height)) r.error = "bad --size '" + std::string(v) + "' (want WxH, 64 to 8192)";
    } else if (arg == "--seed") {
      if (!value(v)) return r;
      std::uint64_t seed = 0;
      // The target is unsigned, so "-1" is refused. A seed of 0 still differs from no seed,
      // because the field is optional.
      if (!ParseNumber(v, seed)) r.error = "bad --seed '" + std::string(v) + "'";
      o.seed = seed;
    } else if (arg == "--data-dir") {
      if (!value(v)) return r;
      // An empty dataDir stands for the per-app folder, so an explicit empty value is refused
      // rather than taken for the default.
      if (v.empty()) r.error = "--data-dir needs a folder";
      o.dataDir = v;
    } else if (arg == "--mode") {
      if (!value(v)) return r;
      if (v == "2d" || v == "2D")
        o.mode3D = false;
      else if (v == "3d" || v == "3D")
        o.mode3D = true;
      else
        r.error = "bad --mode '" + std::string(v) + "' (want 2d or 3d)";
    } else if (arg == "--skin") {
      if (!value(v)) return r;
      if (!ParseNumber(v, o.skin) || o.skin < 0 || o.skin >= Skins::kSkinCount)
        r.error = "bad --skin '" + std::string(v) + "' (want " + SkinChoices() + ")";
    } else if (arg == "--scene") {
      if (!value(v)) return r;
      o.scene = v;
    } else if (arg == "--script") {
      if (!value(v)) return r;
      o.script = v;
    } else if (arg == "--games") {
      if (!value(v)) return r;
      if (!ParseNumber(v, o.games) || o.games < 1) r.error = "bad --games '" + std::string(v) + "'";
    } else if (arg == "--speed") {
      if (!value(v)) return r;
      if (!ParseNumber(v, o.speed) || o.speed < 1 || o.speed > 100)
        r.error = "bad --speed '" + std::string(v) + "' (want 1 to 100)";
    } else if (arg == "--ads") {
      if (!value(v)) return r;
      if (v != "fill" && v != "fail" && v != "none" && v != "random")
        r.error = "bad --ads '" + std::string(v) + "' (want fill, fail, none or random)";
      o.ads = v;
    } else {
      r.error = "unknown option '" + std::string(arg) + "'";
    }
    // Checked after each option, so a later good one cannot hide an earlier error. --help does not
    // stop the walk: "--help --bogus" ends in an error.
    if (!r.ok()) return r;
  }
  // Without the bot nothing counts games, and the run would never end.
  if (o.games > 0 && !o.autoplay) r.error = "--games needs --autoplay";
  return r;
}

}  // namespace orb
