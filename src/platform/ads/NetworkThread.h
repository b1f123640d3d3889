#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orb::ads {

/// The ad network's own thread: runs submitted jobs in order, away from the main thread. A build
/// without threads runs each job inside Submit() instead, behind the same interface.
class NetworkThread {
 public:
  NetworkThread() = default;
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;
  /// Finishes the jobs already submitted, then joins the thread.
  ~NetworkThread();

  /// Queues a job; the thread is started by the first one. Main thread only.
  void Submit(std::function<void()> job);
  /// Blocks until every job submitted so far has finished. Main thread only.
  void WaitIdle();
  /// The thread's id once started (else a default id).
  std::thread::id id() const { return id_; }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  int busy_ = 0;  // jobs queued or running
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace orb::ads
