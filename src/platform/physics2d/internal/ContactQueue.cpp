/*
 * Queues solid contacts as Box2D reports them inside a step, for the world to deliver afterwards.
 */
#include "platform/physics2d/internal/ContactQueue.h"

#include "platform/physics2d/internal/Body.h"

namespace orb::physics2d {

void ContactQueue::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  auto* a = reinterpret_cast<Body*>(fa->GetBody()->GetUserData().pointer);
  auto* b = reinterpret_cast<Body*>(fb->GetBody()->GetUserData().pointer);
  if (!a || !b) return;
  pairs_.push_back({{a->object, a->object->life()}, {b->object, b->object->life()}});
}

// Clearing before the swap leaves the queue empty and gives it the caller's old buffer to refill.
void ContactQueue::TakeInto(std::vector<Pair>& out) {
  out.clear();
  out.swap(pairs_);
}

}  // namespace orb::physics2d
