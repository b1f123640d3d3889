#pragma once
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/os/Application.h"
#include "platform/os/ShareSheet.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace orb::test {

/// Empties the platform's run records (recent log lines, opened addresses, share requests), so a
/// test sees only what it caused.
inline void DrainPlatformRecords() {
  LogSink::TakeRecent();
  TakeOpenedUrls();
  ShareSheet::TakeShareRequests();
}

/// Log lines since the last drain that start with `prefix` (they are drained).
inline std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& line : LogSink::TakeRecent())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

/// While it lives, no file this process writes may grow past `bytes`: a write beyond fails the
/// way a full disk fails it, even for root (the signal such a write raises is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old_;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

/// A test on a fresh data folder: a new folder under the system temp folder is the app's folder
/// (`folder`, inside `root`), the preferences are read from it (so they start empty), the
/// platform's records are drained; afterwards the folder is removed. A fixture that owns an
/// engine resets it before calling TearDown.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-test-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    folder = root + "/data";
    DataFolder::SetPath(folder);
    ASSERT_TRUE(DataFolder::EnsureWritable());
    PlayerPrefs::Load();
    DrainPlatformRecords();
  }
  void TearDown() override {
    DataFolder::SetPath("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  /// Log lines since the last drain that start with `prefix`.
  static std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
    return test::LogLinesStartingWith(prefix);
  }

  std::string root;
  std::string folder;
};

}  // namespace orb::test
