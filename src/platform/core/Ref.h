#pragma once
#include <memory>

namespace orb {

/// The liveness token that every scene object shares with the handles to it.
struct LifeToken {
  bool destroyed = false;
};

/// A weak handle to a component or object: reads as none once its object is destroyed, so
/// "exists and is alive" is one test and a stale pointer is never handed out.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // defined in Object.h, which knows how to reach the token
  Ref(T* target, const std::shared_ptr<LifeToken>& life) : ptr_(target), life_(life) {}

  /// The target, or nullptr when none was set or its object is destroyed.
  T* get() const {
    if (!ptr_) return nullptr;
    auto life = life_.lock();
    return life && !life->destroyed ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when the handle points at the same target (alive or not).
  bool Is(const T* other) const { return ptr_ == other; }
  void Reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace orb
