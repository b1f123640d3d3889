#include <algorithm>

#include "platform/input/Pointer.h"

namespace orb {

void InputSystem::Dispatch() {
  backPressed_ = backQueued_ > 0;
  backQueued_ = 0;
  if (queue_.empty()) return;
  std::vector<PointerEvent> events;
  events.swap(queue_);
  // Sinks are engine systems; they may appear between frames, so gather them per dispatch.
  std::vector<PointerSink*> sinks;
  for (auto* s : engine_.SystemsOf<PointerSink>()) sinks.push_back(s);
  std::stable_sort(sinks.begin(), sinks.end(), [](auto* a, auto* b) { return a->SinkOrder() > b->SinkOrder(); });
  for (const auto& e : events) {
    lastTopLeft_ = e.position;
    if (e.phase == PointerEvent::Phase::Down) down_ = true;
    if (e.phase == PointerEvent::Phase::Up) down_ = false;
    for (auto* sink : sinks)
      if (sink->OnPointer(e)) break;
  }
}

}  // namespace orb
