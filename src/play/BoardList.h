#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace orb {

class BallItem;

/// The board list: every item in play in order of entry, the waiting one included. A destroyed
/// item leaves the list the moment it is destroyed, so the list never hands one out.
class BoardList {
 public:
  /// Appends a live item; an item already on the list is not added twice.
  void Add(BallItem& item);
  /// Takes the item off the list; returns whether it was on it.
  bool Remove(const BallItem* item);
  /// The live items in order of entry. The pointers are valid until the end of the frame.
  std::vector<BallItem*> Items() const;
  /// Calls `visit(BallItem&)` for every live item in order of entry, without copying the list
  /// (for per-frame readers); `visit` must not add or remove items.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    Prune();
    for (const auto& r : entries) visit(*r.get());
  }
  /// Number of live items on the list.
  std::size_t Count() const;
  /// Whether the live item is on the list.
  bool Contains(const BallItem* item) const;

 private:
  void Prune() const;

  mutable std::vector<Ref<BallItem>> entries;
};

}  // namespace orb
