#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orb {

/// The desktop stand-in for a phone's share sheet: copies the message to the clipboard, shows
/// "Copied to clipboard" for two seconds, logs "share: <subject> | <text>" and records it. In a
/// browser that has a share sheet the message goes there instead of the clipboard and toast;
/// in one without, the clipboard gets the text alone and the toast shows once the browser
/// answered: "Copied to clipboard", or "Could not copy to the clipboard" when it refused.
class ShareSheet {
 public:
  /// How long the confirmation toast stays, in seconds.
  static constexpr float kToastSeconds = 2.f;

  /// Shares `subject` and `text` (the clipboard gets subject + "\n" + text, unless the run is
  /// headless or has no video), then calls `onComplete(true)` before returning; it may be empty.
  static void Share(const std::string& subject, const std::string& text, std::function<void(bool)> onComplete);
  /// The {subject, text} pairs shared since the last call, oldest first (the runner's `state`);
  /// at most the first 10,000.
  static std::vector<std::pair<std::string, std::string>> TakeShareRequests();
};

}  // namespace orb
