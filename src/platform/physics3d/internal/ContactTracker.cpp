#include "platform/physics3d/internal/ContactTracker.h"

#include "platform/core/Behaviour.h"
#include "platform/physics3d/internal/Body.h"

#include <algorithm>

namespace orb::physics3d {
namespace {

bool IsSolid(const btCollisionObject* o) { return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0; }

bool Touching(const btPersistentManifold& m, float touchDistance) {
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() <= touchDistance) return true;
  return false;
}

void RefreshListeners(Body& body) {
  const auto& components = body.object->components();
  for (; body.componentsSeen < components.size(); ++body.componentsSeen)
    if (auto* b = dynamic_cast<Behaviour*>(components[body.componentsSeen].get())) body.listeners.push_back(b);
}

}  // namespace

// Every behaviour of `self` hears about `other`. A handler may destroy either object (or replace
// the scene, which frees them), so both sides are re-checked before each call; an object is only
// touched while its body is alive and the object is not marked destroyed.
void ContactTracker::Notify(const Body& self, const Body& other, bool stay) {
  for (size_t i = 0;; ++i) {
    // (A body without behaviours, a wall, is done before the costlier checks.)
    if (i >= self.listeners.size()) return;
    if (self.dead || other.dead || self.object->destroyed() || other.object->destroyed()) return;
    if (!self.object->activeInHierarchy() || !other.object->activeInHierarchy()) return;
    Behaviour* b = self.listeners[i];
    if (stay)
      b->OnCollisionStay(*other.object);
    else
      b->OnCollisionEnter(*other.object);
  }
}

void ContactTracker::Collect(btDispatcher& dispatcher, float touchDistance) {
  current_.clear();
  unsortedKeys_.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // Triggers still make manifolds; they must not be heard.
    if (!IsSolid(a) || !IsSolid(b) || !Touching(*m, touchDistance)) continue;
    auto* ba = static_cast<Body*>(a->getUserPointer());
    auto* bb = static_cast<Body*>(b->getUserPointer());
    if (!ba || !bb || ba == bb) continue;
    if (ba->id > bb->id) std::swap(ba, bb);
    RefreshListeners(*ba);
    RefreshListeners(*bb);
    current_.push_back({{ba->id, bb->id}, ba, bb});
    unsortedKeys_.push_back(current_.back().key);
  }
  // Bullet keeps its manifolds in place from step to step: the same pairs in the same order (a
  // pile at rest, or one that only jitters) sort to the same list as last time. Ids are never
  // reused, so the same keys name the same bodies.
  if (unsortedKeys_ == lastUnsortedKeys_) {
    current_ = lastSorted_;
    return;
  }
  std::sort(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                 current_.end());
  lastUnsortedKeys_.swap(unsortedKeys_);
  lastSorted_ = current_;
}

void ContactTracker::Repeat() {
  current_ = lastSorted_;
  for (const Contact& c : current_) {
    RefreshListeners(*c.first);
    RefreshListeners(*c.second);
  }
}

void ContactTracker::Deliver() {
  // Handlers run engine code; deliver from a list of our own so nothing they do can disturb it.
  delivering_.swap(current_);
  current_.clear();
  next_.clear();
  for (const Contact& c : delivering_) next_.push_back(c.key);
  for (const Contact& c : delivering_) {
    bool stay = std::binary_search(previous_.begin(), previous_.end(), c.key);
    Notify(*c.first, *c.second, stay);
    Notify(*c.second, *c.first, stay);
  }
  previous_.swap(next_);
  delivering_.clear();
}

}  // namespace orb::physics3d
