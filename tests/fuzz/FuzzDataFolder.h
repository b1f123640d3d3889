#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace orb::fuzz {

/// A data folder of this fuzzing process in /dev/shm (or the temp folder), removed at exit.
/// The fuzzer writes its inputs there as files, so the loaders take the same path as the game.
inline const std::string& TempDataFolder() {
  // Never destroyed, so the exit handler that removes the folder can still read its name.
  static const std::string* folder = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/orb-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return new std::string(pattern);
  }();
  static const bool removeAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return true;
  }();
  (void)removeAtExit;
  return *folder;
}

/// Points the data folder at the temp folder and keeps log lines off stderr.
inline void SetUpDataFolder() {
  LogSink::SetEcho(false);
  DataFolder::SetPath(TempDataFolder());
  if (!DataFolder::EnsureWritable()) std::abort();
}

/// Writes `bytes` to `path` as a damaged file would be: plainly, without the atomic path.
inline void WriteRaw(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

/// Drops the log lines kept for `state`: an input that logs would otherwise end with more
/// allocations than it began with, and libFuzzer would run a leak scan after each such input.
inline void DrainLog() { (void)LogSink::TakeRecent(); }

/// Stops the run with a message naming the broken property; libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace orb::fuzz
