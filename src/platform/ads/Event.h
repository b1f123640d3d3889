#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orb::ads {

class InterstitialAd;
class RewardedAd;
class BannerView;

/// Names one subscription of one event; 0 is never handed out.
using SubscriptionId = std::uint64_t;

/// Passkey that lets only the ad objects raise their events.
class EventRaiser {
 private:
  friend class AdObject;
  friend class InterstitialAd;
  friend class RewardedAd;
  EventRaiser() = default;
};

/// One notification kind of one ad object: the handlers subscribed to it, called in
/// subscription order on the main thread.
template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { state_->closed = true; }

  /// Adds a handler that is called for each notification of this kind until it is
  /// unsubscribed; returns the id to unsubscribe it with. An empty handler is ignored (id 0).
  SubscriptionId Subscribe(std::function<void(Args...)> handler) {
    if (!handler) return 0;
    SubscriptionId id = state_->nextId++;
    state_->slots.push_back({id, std::move(handler)});
    return id;
  }

  /// Removes a handler; an unknown or already removed id does nothing. Safe inside a handler,
  /// the removed handler then gets no further calls, not even for the notification under way.
  void Unsubscribe(SubscriptionId id) {
    auto& slots = state_->slots;
    slots.erase(std::remove_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; }), slots.end());
  }

  /// Number of subscribed handlers.
  std::size_t handlerCount() const { return state_->slots.size(); }

  /// Calls every handler subscribed when the call starts and still subscribed when its turn
  /// comes. Safe when a handler unsubscribes, subscribes, or destroys the object that owns the
  /// event: the walk stops as soon as the event is gone or cleared.
  void Raise(EventRaiser, const Args&... args) {
    std::shared_ptr<State> state = state_;  // keeps the list alive if the owner goes
    std::vector<SubscriptionId> ids;
    ids.reserve(state->slots.size());
    for (const auto& s : state->slots) ids.push_back(s.id);
    for (SubscriptionId id : ids) {
      if (state->closed) return;
      auto it = std::find_if(state->slots.begin(), state->slots.end(), [id](const Slot& s) { return s.id == id; });
      if (it == state->slots.end()) continue;
      auto handler = it->handler;  // the handler may unsubscribe itself while it runs
      handler(args...);
    }
  }

  /// Drops every handler (the owner was destroyed); a walk under way stops.
  void Clear(EventRaiser) {
    state_->slots.clear();
    state_->closed = true;
  }

 private:
  struct Slot {
    SubscriptionId id = 0;
    std::function<void(Args...)> handler;
  };
  struct State {
    std::vector<Slot> slots;
    SubscriptionId nextId = 1;
    bool closed = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orb::ads
