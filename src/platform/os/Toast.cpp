/*
 * Keeps one toast's text and expiry time in mutex-guarded static state; expiry is tested on
 * reading, so no timer has to clear it.
 */
#include "platform/os/Toast.h"

#include <mutex>

#include "platform/core/Engine.h"
#include "platform/os/ToastLayer.h"

namespace orb {
namespace {

struct ToastState {
  std::mutex mutex;
  std::string text;
  double expiresAt = 0;
};

ToastState& State() {
  static ToastState state;
  return state;
}

// Without an engine the clock stands at 0, so a toast shown for 2 seconds stays current.
double Now() { return Engine::HasCurrent() ? Engine::Current().unscaledTime() : 0.0; }

}  // namespace

void Toast::Show(std::string text, float seconds) {
  // Whoever shows a toast needs no wiring: the current engine gets its drawing layer here.
  if (Engine::HasCurrent()) Engine::Current().System<ToastLayer>();
  ToastState& s = State();
  std::lock_guard lock(s.mutex);
  s.text = std::move(text);
  s.expiresAt = Now() + seconds;
}

std::optional<std::string> Toast::Current() {
  ToastState& s = State();
  std::lock_guard lock(s.mutex);
  // The end is exclusive: shown at 10 for 2 seconds, it is gone at 12.
  if (s.text.empty() || Now() >= s.expiresAt) return std::nullopt;
  return s.text;
}

void Toast::Clear() {
  ToastState& s = State();
  std::lock_guard lock(s.mutex);
  s.text.clear();
}

}  // namespace orb
