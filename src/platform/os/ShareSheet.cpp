/*
 * Hands a message to the current os backend, then logs it and keeps it in a bounded, mutex-guarded
 * list until TakeShareRequests swaps it out.
 */
#include "platform/os/ShareSheet.h"

#include <mutex>

#include "platform/core/Log.h"
#include "platform/os/Toast.h"
#include "platform/os/internal/OsBackend.h"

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
  if (CurrentOs().Share(subject, text)) Toast::Show("Copied to clipboard", kToastSeconds);
  Log("share: " + subject + " | " + text);
  {
    ShareState& s = State();
    std::lock_guard lock(s.mutex);
    // Bounded like the other records for `state`.
    if (s.requests.size() < 10000) s.requests.emplace_back(subject, text);
  }
  // Called after the lock is released, so the callback may itself share or take requests without
  // deadlocking; it gets true whichever way the backend answered.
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
