#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/core/RegularFile.h"

namespace orb {
namespace {

struct LogState {
  std::mutex mutex;
  std::string path;
  std::FILE* file = nullptr;
  long fileBytes = 0;
  bool echo = true;
  std::deque<std::string> recent;
  // LogFrequent: when its last line reached the file, and the latest one held back since.
  std::chrono::steady_clock::time_point frequentWritten{};
  std::string frequentHeld;
};

LogState& State() {
  static LogState state;
  return state;
}

// The log file at `path`, appended to or started afresh; nullptr (and the reason) when the path
// holds something other than a regular file, which is never opened.
std::FILE* OpenLogFile(const std::string& path, bool append, std::string* reason) {
  int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644, reason);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, append ? "a" : "w");
  if (!f) {
    ::close(fd);
    if (reason) *reason = "cannot open a stream";
  }
  return f;
}

// A line about the log itself: it must reach the player even when the file is what failed, so
// it goes to stderr whatever the echo setting.
void LogAboutTheLog(LogState& s, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  s.recent.push_back(line);
}

// Some lines repeat every physics step, so the file is capped and rotated once.
void RotateIfFull(LogState& s) {
  if (!s.file || s.fileBytes < LogSink::kMaxFileBytes) return;
  std::fclose(s.file);
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  std::string reason;
  s.file = OpenLogFile(s.path, false, &reason);
  s.fileBytes = 0;
  if (!s.file) LogAboutTheLog(s, "log: cannot open " + s.path + " (" + reason + "), no log file this run");
}

void WriteToFile(LogState& s, std::string_view line) {
  if (!s.file) return;
  std::fwrite(line.data(), 1, line.size(), s.file);
  std::fputc('\n', s.file);
  std::fflush(s.file);
  s.fileBytes += static_cast<long>(line.size()) + 1;
  RotateIfFull(s);
}

void EchoAndKeep(LogState& s, std::string_view line) {
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  // Bounded, so a run that never asks for `state` does not grow without limit.
  if (s.recent.size() >= 10000) s.recent.pop_front();
  s.recent.emplace_back(line);
}

void WriteHeldFrequentLine(LogState& s) {
  if (s.frequentHeld.empty()) return;
  WriteToFile(s, s.frequentHeld);
  s.frequentHeld.clear();
}

}  // namespace

void Log(std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  EchoAndKeep(s, line);
  WriteToFile(s, line);
}

void LogFrequent(std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  EchoAndKeep(s, line);
  auto now = std::chrono::steady_clock::now();
  if (now - s.frequentWritten < std::chrono::milliseconds(LogSink::kFrequentFileIntervalMs)) {
    s.frequentHeld.assign(line);
    return;
  }
  s.frequentHeld.clear();
  s.frequentWritten = now;
  WriteToFile(s, line);
}

void LogSink::OpenFile(const std::string& folder) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  WriteHeldFrequentLine(s);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (folder.empty()) return;
  s.path = (std::filesystem::path(folder) / "orblify.log").string();
  std::string reason;
  s.file = OpenLogFile(s.path, true, &reason);
  if (s.file) {
    std::fseek(s.file, 0, SEEK_END);
    s.fileBytes = std::ftell(s.file);
  } else {
    LogAboutTheLog(s, "log: cannot open " + s.path + " (" + reason + "), no log file this run");
  }
}

void LogSink::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  WriteHeldFrequentLine(s);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void LogSink::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

std::vector<std::string> LogSink::TakeRecent() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out(s.recent.begin(), s.recent.end());
  s.recent.clear();
  return out;
}

}  // namespace orb
