// The desktop's PNG files, through SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/render/internal/PngFile.h"

namespace orb::render_internal {
namespace {

std::string SdlError() {
  std::string text = SDL_GetError();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// A new file beside `pngPath` under a name of our own (pid and a counter), created exclusively:
// nothing of the user's, a "NAME.png.tmp" included, is ever opened or replaced. Empty, with
// the reason, when the folder takes no new file.
std::string CreateTemporaryBeside(const std::string& pngPath, std::string& reason) {
  static unsigned counter = 0;
  std::string folder = pngPath.substr(0, pngPath.find_last_of('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + ".orblify-shot." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  return {};
}

}  // namespace

const char* PngUnavailableReason() { return nullptr; }

std::string WritePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height) {
  static const bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)imageReady;  // saving PNG works even when the loader part is missing
  std::string why;
  std::string temp = CreateTemporaryBeside(path, why);
  if (temp.empty()) return why;
  // SDL wraps the pixels without copying and only reads them.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!shot) why = "cannot wrap the frame: " + SdlError();
  if (shot && IMG_SavePNG(shot, temp.c_str()) != 0) why = SdlError();
  if (shot) SDL_FreeSurface(shot);
  if (why.empty() && std::rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) std::remove(temp.c_str());
  return why;
}

}  // namespace orb::render_internal
