// The ad network's thread where the build has threads (the page has none: InlineNetwork.cpp).
#include "platform/ads/NetworkThread.h"

#include <utility>

namespace orb::ads {

NetworkThread::~NetworkThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so the worker cannot test its wait condition, miss the flag and then
    // sleep through the notify.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void NetworkThread::Submit(std::function<void()> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // Counted when queued, not when started, so WaitIdle() also waits for jobs still in the queue.
    ++busy_;
  }
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
    id_ = thread_.get_id();
  }
  wake_.notify_one();
}

void NetworkThread::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return busy_ == 0; });
}

void NetworkThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping with nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked while the job runs, so Submit() is not held up by it; busy_ drops only after the
    // job returns.
    lock.unlock();
    job();
    lock.lock();
    if (--busy_ == 0) idle_.notify_all();
  }
}

}  // namespace orb::ads
