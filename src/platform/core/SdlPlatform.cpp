#include "platform/core/SdlPlatform.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace orb {

std::string DefaultDataFolder() {
  // The XDG rules: a value that is empty or not an absolute path is ignored. SDL would take it
  // as it is: the file-system root for an empty one, a folder under wherever the game was
  // started for a relative one.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') {
    std::string line = "platform: XDG_DATA_HOME ";
    if (xdg[0]) {
      line += '\'';
      line += xdg;
      line += "' is not an absolute path";
    } else {
      line += "is empty";
    }
    line += ", ignored: the data folder goes under $HOME/.local/share";
    Log(line);
    ::unsetenv("XDG_DATA_HOME");
  }
  char* path = SDL_GetPrefPath("orblify", "Orblify3D");
  if (!path) {
    Log(std::string("platform: no per-app data folder: ") + SDL_GetError());
    return {};
  }
  std::string out(path);
  SDL_free(path);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

std::string WindowDisplayProblem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "no display (only SDL's '" + driver + "' video driver is available)";
  }
  return {};
}

void ShutdownPlatform() { SDL_Quit(); }

}  // namespace orb
