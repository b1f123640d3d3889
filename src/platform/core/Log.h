#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orb {

/// Writes one plain line to stderr and to the log file in the data folder. Safe from any thread.
void Log(std::string_view line);

/// For a line logged every physics step (the start menu's tilt gravity): echoed to stderr and
/// kept for `state` like every line, but written to the log file at most twice a second (the
/// latest of them, the last one also at CloseFile), so a long idle menu neither fills the
/// file's budget nor writes to the disk 45 times a second. Every other line, each warning and
/// error, reaches the file at once.
void LogFrequent(std::string_view line);

/// The platform log's sinks; the app configures it once at start-up.
class LogSink {
 public:
  /// Opens "orblify.log" in `folder` (appending); an empty folder means stderr only. Something
  /// other than a regular file at that path (a named pipe) is left unopened: one line on stderr,
  /// and no log file this run.
  static void OpenFile(const std::string& folder);
  static void CloseFile();
  /// Turns the stderr copy on or off (off for quiet benchmark and soak runs).
  static void SetEcho(bool echo);
  /// Lines logged since the last call, oldest first; the runner's `state` drains them.
  static std::vector<std::string> TakeRecent();
  /// The least time between two LogFrequent lines in the file.
  static constexpr int kFrequentFileIntervalMs = 500;
  /// Size at which the log file is rotated to "orblify.log.1".
  static constexpr long kMaxFileBytes = 1 << 20;
};

}  // namespace orb
