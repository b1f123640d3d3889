#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

namespace orb {

/// A timed task: a coroutine that a behaviour starts with StartCoroutine. It runs at once, inside
/// the call that creates it, up to its first wait. Write tasks as member functions taking their
/// arguments by value; a lambda coroutine's captures die before it resumes.
class Task {
 public:
  enum class WaitKind { None, NextFrame, Seconds };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;         // scaled game time at which a Seconds wait is over
    std::int64_t suspendFrame = 0;  // a wait always lasts at least until the next frame

    Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine frame over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool done() const { return !handle_ || handle_.done(); }

 private:
  Handle handle_;
};

/// Identifies a started task so that it can be stopped; 0 is no task.
using TaskId = std::uint64_t;

/// `co_await NextFrame();` resumes in the task phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// `co_await WaitForSeconds(t);` resumes on the first frame at or after t seconds of scaled game
/// time; it stands still while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace orb
