#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

namespace orb {
namespace {

struct LogState {
  std::mutex mutex;
  std::string path;
  std::FILE* file = nullptr;
  long fileBytes = 0;
  bool echo = true;
  std::deque<std::string> recent;
};

LogState& State() {
  static LogState state;
  return state;
}

// Some lines repeat every physics step, so the file is capped and rotated once.
void RotateIfFull(LogState& s) {
  if (!s.file || s.fileBytes < LogSink::kMaxFileBytes) return;
  std::fclose(s.file);
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  s.file = std::fopen(s.path.c_str(), "w");
  s.fileBytes = 0;
}

}  // namespace

void Log(std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
    s.fileBytes += static_cast<long>(line.size()) + 1;
    RotateIfFull(s);
  }
  // Bounded, so a run that never asks for `state` does not grow without limit.
  if (s.recent.size() >= 10000) s.recent.pop_front();
  s.recent.emplace_back(line);
}

void LogSink::OpenFile(const std::string& folder) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (folder.empty()) return;
  s.path = (std::filesystem::path(folder) / "orblify.log").string();
  s.file = std::fopen(s.path.c_str(), "a");
  if (s.file) {
    std::fseek(s.file, 0, SEEK_END);
    s.fileBytes = std::ftell(s.file);
  }
}

void LogSink::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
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
