#include "platform/os/Application.h"

#include <atomic>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/os/internal/OsBackend.h"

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
  Log("os: open url " + url + CurrentOs().OpenUrl(url));
}

std::vector<std::string> TakeOpenedUrls() {
  OsState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  out.swap(s.openedUrls);
  return out;
}

void QuitApp() {
  if (!g_quit.exchange(true)) CurrentOs().OnFirstQuit();
}
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }

void SetHeadless(bool headless) { g_headless = headless; }
bool IsHeadless() { return g_headless; }

}  // namespace orb
