#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orb {

/// A list of callbacks that a widget calls in the order they were added (a button's click, a
/// slider's value change). A callback may add or remove listeners while it runs; the change
/// applies from the next Invoke.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint32_t;

  /// Appends a callback; returns an id for RemoveListener. An empty function is ignored (id 0).
  ListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  /// Removes the callback added under `id`; an unknown id is ignored.
  void RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  /// Drops every callback; one that is running finishes.
  void RemoveAllListeners() { listeners_.clear(); }
  /// How many callbacks are registered.
  size_t listenerCount() const { return listeners_.size(); }

  /// Calls every listener with `args`, over a copy of the list so that callbacks may change it.
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto copy = listeners_;
    for (auto& entry : copy) entry.second(args...);
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace orb
