#include "platform/core/SdlPlatform.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace orb {

std::string DefaultDataFolder() {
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
