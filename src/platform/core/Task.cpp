/*
 * Each awaiter notes on the suspending coroutine's promise what ends its wait; at time 12, a wait
 * of 1.5 seconds stores wake time 13.5.
 */
#include "platform/core/Task.h"

#include "platform/core/Engine.h"

namespace orb {

void NextFrame::await_suspend(Task::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Task::WaitKind::NextFrame;
  p.suspendFrame = Engine::Current().frameCount();
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
  auto& p = h.promise();
  Engine& e = Engine::Current();
  p.wait = Task::WaitKind::Seconds;
  p.suspendFrame = e.frameCount();
  p.wakeTime = e.time() + static_cast<double>(seconds);
}

}  // namespace orb
