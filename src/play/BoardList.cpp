/*
 * Holds references to the items in play; the queries prune entries whose item is gone before they
 * answer, so no caller has to report a destruction.
 */
#include "play/BoardList.h"

#include <algorithm>

#include "play/BallItem.h"

namespace orb {

void BoardList::Prune() const {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Ref<BallItem>& r) { return !r; }),
                entries.end());
}

void BoardList::Add(BallItem& item) {
  if (item.gameObject().destroyed() || Contains(&item)) return;
  entries.emplace_back(&item);
}

// Compares addresses only. A null `item` finds nothing, because Prune has just dropped the
// references that read as none.
bool BoardList::Remove(const BallItem* item) {
  Prune();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Ref<BallItem>& r) { return r.get() == item; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

std::vector<BallItem*> BoardList::Items() const {
  Prune();
  std::vector<BallItem*> out;
  out.reserve(entries.size());
  for (auto& r : entries) out.push_back(r.get());
  return out;
}

std::size_t BoardList::Count() const {
  Prune();
  return entries.size();
}

bool BoardList::Contains(const BallItem* item) const {
  if (!item) return false;
  Prune();
  return std::any_of(entries.begin(), entries.end(), [&](const Ref<BallItem>& r) { return r.get() == item; });
}

}  // namespace orb
