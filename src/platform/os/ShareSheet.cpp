#include "platform/os/ShareSheet.h"

#include <SDL.h>

#include <mutex>

#include "platform/core/Log.h"
#include "platform/os/Application.h"
#include "platform/os/Toast.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserOs.h"
#endif

namespace orb {
namespace {

struct ShareState {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> requests;
};

ShareState& State() {
  static ShareState state;
  return state;
}

}  // namespace

void ShareSheet::Share(const std::string& subject, const std::string& text, std::function<void(bool)> onComplete) {
#ifdef __EMSCRIPTEN__
  // The browser's own share sheet where it has one; else the text alone goes to the clipboard
  // (a subject has nowhere to go in a pasted message), and the toast says how that went.
  if (!ShareThroughBrowser(subject, text)) {
    CopyToClipboard(text, [](bool copied) {
      Toast::Show(copied ? "Copied to clipboard" : "Could not copy to the clipboard", kToastSeconds);
    });
  }
#else
  // Automation must not overwrite the clipboard of whoever runs it.
  if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    std::string message = subject + "\n" + text;
    if (SDL_SetClipboardText(message.c_str()) != 0) Log(std::string("os: clipboard failed: ") + SDL_GetError());
  }
  Toast::Show("Copied to clipboard", kToastSeconds);
#endif
  Log("share: " + subject + " | " + text);
  {
    ShareState& s = State();
    std::lock_guard lock(s.mutex);
    // Bounded like the other records for `state`.
    if (s.requests.size() < 10000) s.requests.emplace_back(subject, text);
  }
  if (onComplete) onComplete(true);
}

std::vector<std::pair<std::string, std::string>> ShareSheet::TakeShareRequests() {
  ShareState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::pair<std::string, std::string>> out;
  out.swap(s.requests);
  return out;
}

}  // namespace orb
