#pragma once
// Private to physics3d: turns Bullet's contact manifolds into first and continuing contact calls.
#include "platform/core/Object.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace orb::physics3d {

struct Body;

/// Remembers which body pairs touched in the previous step and calls the behaviours of both sides.
class ContactTracker {
 public:
  /// Reads the touching non-trigger pairs from the dispatcher's manifolds; call right after a step.
  void Collect(btDispatcher& dispatcher, float touchDistance);
  /// The pairs of the last Collect again, for a step that left every manifold as it was and no
  /// body gone since (behaviours added to a body meanwhile are heard).
  void Repeat();
  /// Calls OnCollisionEnter for new pairs and OnCollisionStay for lasting ones, in body id order.
  /// Safe when a handler destroys either object, creates bodies or replaces the scene, as long as
  /// the world keeps the memory of bodies it lets go of until HasPending() reads false.
  void Deliver();
  /// True from a Collect that found contacts until their delivery has finished.
  bool HasPending() const { return !current_.empty() || !delivering_.empty(); }

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  struct Contact {
    Key key;
    Body* first = nullptr;  // the lower id
    Body* second = nullptr;
  };

  static void Notify(const Body& self, const Body& other, bool stay);

  std::vector<Contact> current_;
  std::vector<Contact> delivering_;
  std::vector<Key> previous_;  // sorted
  std::vector<Key> next_;
  // The touching pairs of the last Collect that had to sort, in Bullet's order, and its result.
  std::vector<Key> unsortedKeys_;
  std::vector<Key> lastUnsortedKeys_;
  std::vector<Contact> lastSorted_;
};

}  // namespace orb::physics3d
