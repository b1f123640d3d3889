#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "platform/core/Log.h"

namespace orb {
namespace {

namespace fs = std::filesystem;

TEST(LogTest, LinesReachTheRecentListAndTheFileWhichIsCappedAndRotated) {
  fs::path dir = fs::path(::testing::TempDir()) / "orb-log-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  LogSink::SetEcho(false);
  LogSink::TakeRecent();
  LogSink::OpenFile(dir.string());
  Log("first line");
  auto recent = LogSink::TakeRecent();
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0], "first line");
  EXPECT_TRUE(LogSink::TakeRecent().empty());

  // A line repeated every physics step must not grow the file without bound.
  const std::string line(200, 'x');
  for (int i = 0; i < 12000; ++i) Log(line);
  LogSink::CloseFile();
  LogSink::SetEcho(true);
  LogSink::TakeRecent();
  ASSERT_TRUE(fs::exists(dir / "orblify.log.1"));
  EXPECT_LE(fs::file_size(dir / "orblify.log"), static_cast<std::uintmax_t>(LogSink::kMaxFileBytes) + line.size() + 1);
  EXPECT_LE(fs::file_size(dir / "orblify.log.1"), static_cast<std::uintmax_t>(LogSink::kMaxFileBytes) + line.size() + 1);
  EXPECT_GT(fs::file_size(dir / "orblify.log.1"), static_cast<std::uintmax_t>(LogSink::kMaxFileBytes) / 2);
}

// The start menu logs its gravity every physics step: `state` sees every line, the file a few a
// second (bounded here by the time the loop took), while each other line is in the file at once.
TEST(LogTest, AFrequentLineReachesTheFileAFewTimesASecondAndOtherLinesAtOnce) {
  fs::path dir = fs::path(::testing::TempDir()) / "orb-log-frequent-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  LogSink::SetEcho(false);
  LogSink::TakeRecent();
  LogSink::OpenFile(dir.string());
  auto readFile = [&] {
    std::ifstream in(dir / "orblify.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3000; ++i) {
    LogFrequent("(0.00, -9.81, " + std::to_string(i) + ")");
    if (i % 1000 == 500) {
      Log("warning " + std::to_string(i));
      auto lines = readFile();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "warning " + std::to_string(i)) << "a warning is in the file at once";
    }
  }
  auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(LogSink::TakeRecent().size(), 3003u);
  LogSink::CloseFile();
  LogSink::SetEcho(true);
  auto lines = readFile();
  long frequent = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '('; });
  EXPECT_EQ(lines.size() - frequent, 3u);
  EXPECT_GE(frequent, 2) << "the first line, and the last one at close";
  EXPECT_LE(frequent, 2 + elapsedMs / LogSink::kFrequentFileIntervalMs);
  EXPECT_EQ(lines.back(), "(0.00, -9.81, 2999)");
}

// A named pipe where the log file goes would block a plain open until something reads it:
// start-up must go on at once, with one line about it and no file.
TEST(LogTest, APipeWhereTheFileGoesIsNeverOpened) {
  fs::path dir = fs::path(::testing::TempDir()) / "orb-log-pipe-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "orblify.log").c_str(), 0644), 0);
  LogSink::SetEcho(false);
  LogSink::TakeRecent();
  LogSink::OpenFile(dir.string());
  Log("after");
  LogSink::CloseFile();
  LogSink::SetEcho(true);
  auto recent = LogSink::TakeRecent();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].rfind("log: cannot open " + (dir / "orblify.log").string() + " (not a regular file)", 0), 0u)
      << recent[0];
  EXPECT_EQ(recent[1], "after");
  EXPECT_TRUE(fs::is_fifo(dir / "orblify.log"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orb
