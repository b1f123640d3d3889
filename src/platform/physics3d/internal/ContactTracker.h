#pragma once
// Private to physics3d: turns Bullet's contact manifolds into first and continuing contact calls.
#include "platform/core/Object.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orb::physics3d {

struct Body;

/// Remembers which body pairs touched in the previous step and calls the behaviours of both sides.
class ContactTracker {
 public:
  /// Reads the touching non-trigger pairs from the dispatcher's manifolds; call right after a step.
  void Collect(btDispatcher& dispatcher, float touchDistance);
  /// Calls OnCollisionEnter for new pairs and OnCollisionStay for lasting ones, in body id order.
  /// Safe when a handler destroys either object, creates bodies or replaces the scene.
  void Deliver();

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  // One object of a touching pair. Holding the liveness token (not the object) lets the delivery
  // test "still alive" with a plain read before each call.
  struct Side {
    std::shared_ptr<LifeToken> life;
    GameObject* object = nullptr;  // valid while `life` reads alive
    Body* body = nullptr;          // likewise
  };
  struct Contact {
    Key key;
    Side first, second;
  };

  static void Notify(const Side& self, const Side& other, bool stay);

  std::vector<Contact> current_;
  std::vector<Contact> delivering_;
  std::vector<Key> previous_;  // sorted
  std::vector<Key> next_;
};

}  // namespace orb::physics3d
