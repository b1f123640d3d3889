#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orb::ads {

/// Carries notifications from the ad network's thread to the main thread: any thread posts,
/// the main thread runs them in posting order.
class NotificationQueue {
 public:
  /// Appends a notification; safe from any thread. It runs on the thread that calls RunAll().
  void Post(std::function<void()> notification);
  /// Runs the notifications posted before the call, oldest first; ones posted while they run
  /// (also from inside them) wait for the next call. Returns how many ran.
  std::size_t RunAll();
  /// While RunAll() runs a notification: the id of the thread that posted it (else a default id).
  std::thread::id currentSource() const { return currentSource_; }
  /// Drops every waiting notification unrun.
  void Clear();

 private:
  struct Entry {
    std::function<void()> run;
    std::thread::id source;
  };
  std::mutex mutex_;
  std::deque<Entry> entries_;
  std::thread::id currentSource_;
};

}  // namespace orb::ads
