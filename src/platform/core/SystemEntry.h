#pragma once
#include "platform/core/Engine.h"

namespace orb {

/// A component's entry in a list kept by an engine system (the draw list, the camera list, the
/// canvas list): joined at Awake, left at OnDestroy or at destruction, whichever comes first, so
/// the system never holds a component that is gone. `S` is the system, `T` the listed type,
/// `Add` and `Remove` the system's calls for it.
template <class S, class T, void (S::*Add)(T*) = &S::Add, void (S::*Remove)(T*) = &S::Remove>
class SystemEntry {
 public:
  SystemEntry() = default;
  SystemEntry(const SystemEntry&) = delete;
  SystemEntry& operator=(const SystemEntry&) = delete;

  /// Adds `self` to the system of `engine`; a second call does nothing.
  void Join(Engine& engine, T* self) {
    if (system_) return;
    system_ = &engine.System<S>();
    (system_->*Add)(self);
  }
  /// Takes `self` out of the system it joined; does nothing when it has not joined or has left.
  void Leave(T* self) {
    if (system_) (system_->*Remove)(self);
    system_ = nullptr;
  }

 private:
  S* system_ = nullptr;
};

}  // namespace orb
