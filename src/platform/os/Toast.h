#pragma once
#include <optional>
#include <string>

namespace orb {

/// One short message shown over everything for a few seconds ("Copied to clipboard"); the
/// ToastLayer draws it. Its clock is the current engine's unscaled time, so a paused game
/// still lets it expire and tests advance it with engine.Frame().
class Toast {
 public:
  /// Shows `text` for `seconds` from now, replacing any earlier toast; empty text clears it.
  /// Also makes sure the current engine has a ToastLayer, so the toast gets drawn.
  static void Show(std::string text, float seconds);
  /// The text while it lasts; nullopt once it expired or when none was shown.
  static std::optional<std::string> Current();
  /// Removes the toast at once.
  static void Clear();
};

}  // namespace orb
