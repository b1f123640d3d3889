#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace orb::test {

/// A fresh data folder per test under the system temp folder, set as the app's folder and
/// removed afterwards; the log is drained so each test sees only its own lines.
class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-storage-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    folder = root + "/data";
    DataFolder::SetPath(folder);
    ASSERT_TRUE(DataFolder::EnsureWritable());
    LogSink::TakeRecent();
  }
  void TearDown() override {
    DataFolder::SetPath("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  /// Log lines since the last call that start with `prefix`.
  static std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& line : LogSink::TakeRecent())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  /// The file's bytes read straight from disk, bypassing DataFolder.
  static std::string ReadDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void WriteDisk(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  /// Names of the entries in `dir`, sorted.
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root;
  std::string folder;
};

}  // namespace orb::test
