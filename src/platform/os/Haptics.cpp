/*
 * Records positive buzz lengths up to a bound and passes them to the current os backend.
 */
#include "platform/os/Haptics.h"

#include <utility>

#include "platform/os/internal/OsBackend.h"

namespace orb {
namespace {
std::vector<int>& Requests() {
  static std::vector<int> requests;
  return requests;
}
}  // namespace

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  // Bounded like the other records for `state`.
  if (Requests().size() < 10000) Requests().push_back(milliseconds);
  // Outside the bound check, so a full record does not stop the buzz.
  CurrentOs().Vibrate(milliseconds);
}

std::vector<int> Haptics::TakeVibrations() {
  std::vector<int> out;
  out.swap(Requests());
  return out;
}

}  // namespace orb
