#pragma once
#include "platform/core/Object.h"

namespace orb {

/// The plumbing every physics component shares: it registers with its object's world when it
/// wakes, asks the world to bring the object's body up to date when one of its settings
/// changes or the object turns active or inactive, and leaves the world when it is destroyed.
/// `Self` is the component (the world's Attach and Detach take it), `World` the engine system
/// that owns the bodies and `Record` that world's record of one object's body.
///
/// The member functions are defined in internal/WorldComponentImpl.h and made once, by each
/// world's source file, for its two components.
template <class Self, class World, class Record>
class WorldComponent : public Component {
 public:
  /// Registers with the object's world; the body itself is made on the next step or first use.
  void Awake() override;
  /// Takes this component's part out of the world for good.
  void OnDestroy() override;
  /// An inactive object's body leaves the world's simulation and comes back when it is active.
  void OnActiveChanged(bool active) override;

 protected:
  WorldComponent() = default;
  ~WorldComponent() override = default;
  /// Tells the world that a setting changed; the body is rebuilt or updated now (nothing happens
  /// before the world has a record for the object).
  void Touch();
  /// Leaves the world: detaches from the record and forgets both. Each component's destructor
  /// calls it, while its own type is still whole.
  void Unregister();

  World* world_ = nullptr;
  Record* body_ = nullptr;

 private:
  friend World;
};

}  // namespace orb
