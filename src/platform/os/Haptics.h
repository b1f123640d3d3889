#pragma once
#include <vector>

namespace orb {

/// A short buzz of the device, where it has one: in a browser with `navigator.vibrate`; nothing
/// on the desktop or in a browser without it. Every request is recorded all the same.
class Haptics {
 public:
  /// Asks for one buzz of `milliseconds` (ignored when not positive).
  static void Vibrate(int milliseconds);
  /// The lengths asked for since the last call, oldest first; at most the first 10,000.
  static std::vector<int> TakeVibrations();
};

}  // namespace orb
