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

void ShutdownPlatform() { SDL_Quit(); }

}  // namespace orb
