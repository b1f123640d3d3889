/*
 * Passes closures from the posting threads to the thread that calls RunAll(), noting who posted
 * each.
 */
#include "platform/ads/NotificationQueue.h"

#include <utility>

namespace orb::ads {

void NotificationQueue::Post(std::function<void()> notification) {
  if (!notification) return;
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({std::move(notification), std::this_thread::get_id()});
}

std::size_t NotificationQueue::RunAll() {
  std::deque<Entry> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole batch out lets handlers post without deadlocking on the mutex; what they
    // post lands in entries_ for the next call.
    batch.swap(entries_);
  }
  for (auto& entry : batch) {
    currentSource_ = entry.source;
    entry.run();
  }
  currentSource_ = std::thread::id();
  return batch.size();
}

void NotificationQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

}  // namespace orb::ads
