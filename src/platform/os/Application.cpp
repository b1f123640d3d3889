#include "platform/os/Application.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserOs.h"
#endif

namespace orb {
namespace {

// The runner's record of opened addresses is bounded like the other records for `state`, so a
// run that never asks does not grow without limit.
constexpr std::size_t kMaxRecorded = 10000;

struct OsState {
  std::mutex mutex;
  std::vector<std::string> openedUrls;
};

OsState& State() {
  static OsState state;
  return state;
}

std::atomic<bool> g_quit{false};
std::atomic<bool> g_headless{false};

}  // namespace

void OpenURL(const std::string& url) {
  {
    OsState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.openedUrls.size() < kMaxRecorded) s.openedUrls.push_back(url);
  }
  if (url.empty()) {
    Log("os: open url: empty address, nothing opened");
    return;
  }
  if (g_headless) {
    Log("os: open url " + url + " (headless, not opened)");
    return;
  }
#ifdef __EMSCRIPTEN__
  if (!OpenUrlInNewTab(url))
    Log("os: open url " + url + " failed: the browser blocked the new tab");
  else
    Log("os: open url " + url);
#else
  if (SDL_OpenURL(url.c_str()) != 0)
    Log("os: open url " + url + " failed: " + SDL_GetError());
  else
    Log("os: open url " + url);
#endif
}

std::vector<std::string> TakeOpenedUrls() {
  OsState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  out.swap(s.openedUrls);
  return out;
}

void QuitApp() {
  bool first = !g_quit.exchange(true);
#ifdef __EMSCRIPTEN__
  // A page cannot close itself; it says goodbye and offers to start again.
  if (first) ShowThanksScreen();
#else
  (void)first;
#endif
}
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }

void SetHeadless(bool headless) { g_headless = headless; }
bool IsHeadless() { return g_headless; }

}  // namespace orb
