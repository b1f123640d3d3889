#pragma once
// Private to physics2d: the first contacts of one step, kept for delivery after it.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace orb::physics2d {

/// Records the solid fixture pairs that begin touching during a step, in the order Box2D reports them.
/// Box2D is locked while it reports, so nothing but recording happens here.
class ContactQueue : public b2ContactListener {
 public:
  /// One side of a pair: the object and its liveness token, which expires if the object is freed.
  struct Side {
    GameObject* object = nullptr;
    std::weak_ptr<LifeToken> life;
  };
  /// Two objects whose bodies began touching.
  struct Pair {
    Side a, b;
  };

  /// Keeps the pair unless one of the fixtures is a sensor (Box2D reports those too).
  void BeginContact(b2Contact* contact) override;
  /// Moves the recorded pairs into `out` (cleared first) and empties the queue.
  void TakeInto(std::vector<Pair>& out);
  /// Forgets every recorded pair.
  void Clear() { pairs_.clear(); }

 private:
  std::vector<Pair> pairs_;
};

}  // namespace orb::physics2d
