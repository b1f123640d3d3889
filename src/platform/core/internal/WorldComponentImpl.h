#pragma once
// The member functions of WorldComponent, for the world source files that make them (each with
// its world and both component types complete).
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/WorldComponent.h"

namespace orb {

template <class Self, class World, class Record>
void WorldComponent<Self, World, Record>::Awake() {
  if (world_) return;
  world_ = &this->gameObject().engine().template System<World>();
  world_->Attach(static_cast<Self&>(*this));
}

template <class Self, class World, class Record>
void WorldComponent<Self, World, Record>::OnDestroy() {
  Unregister();
}

template <class Self, class World, class Record>
void WorldComponent<Self, World, Record>::OnActiveChanged(bool) {
  Touch();
}

template <class Self, class World, class Record>
void WorldComponent<Self, World, Record>::Touch() {
  if (world_ && body_) world_->Ensure(*body_);
}

template <class Self, class World, class Record>
void WorldComponent<Self, World, Record>::Unregister() {
  if (world_ && body_) world_->Detach(static_cast<Self&>(*this));
  world_ = nullptr;
  body_ = nullptr;
}

/// For a world's Attach: gives `component` the body's one `slot` for its kind unless another
/// component of the object holds it, which is logged ("WORLD: 'NAME' has a second KIND; only the
/// first takes part"). True when `component` holds the slot.
template <class C>
bool ClaimSlot(C*& slot, C& component, const char* world, const char* kind) {
  if (slot && slot != &component) {
    Log(std::string(world) + ": '" + component.gameObject().name() + "' has a second " + kind +
        "; only the first takes part");
    return false;
  }
  slot = &component;
  return true;
}

}  // namespace orb
