#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace orb::test {

/// A fresh data folder and empty preferences per test, silent audio timed by the engine's clock,
/// and a drained log; the engine is driven by hand.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetSilent(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "orb-services-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    folder = root + "/data";
    DataFolder::SetPath(folder);
    ASSERT_TRUE(DataFolder::EnsureWritable());
    PlayerPrefs::DeleteAll();
    LogSink::TakeRecent();
  }
  void TearDown() override {
    DataFolder::SetPath("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  /// `n` frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
  }

  /// Log lines since the last call that start with `prefix`.
  static std::vector<std::string> LogLinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& line : LogSink::TakeRecent())
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  std::string root;
  std::string folder;
  Engine engine;
};

}  // namespace orb::test
