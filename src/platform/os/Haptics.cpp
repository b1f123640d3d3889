#include "platform/os/Haptics.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserOs.h"
#endif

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
#ifdef __EMSCRIPTEN__
  VibrateThroughBrowser(milliseconds);
#endif
}

std::vector<int> Haptics::TakeVibrations() {
  std::vector<int> out;
  out.swap(Requests());
  return out;
}

}  // namespace orb
