// The desktop's side of the os backend: SDL opens addresses and holds the clipboard.
#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/os/internal/OsBackend.h"

namespace orb {
namespace {

class DesktopBackend final : public OsBackend {
 public:
  std::string OpenUrl(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) != 0) return std::string(" failed: ") + SDL_GetError();
    return "";
  }
  bool Share(const std::string& subject, const std::string& text) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      std::string message = subject + "\n" + text;
      if (SDL_SetClipboardText(message.c_str()) != 0) Log(std::string("os: clipboard failed: ") + SDL_GetError());
    }
    return true;
  }
  // A window closes when its loop ends; nothing to show.
  void OnFirstQuit() override {}
};

}  // namespace

OsBackend& NativeOs() {
  static DesktopBackend os;
  return os;
}

}  // namespace orb
