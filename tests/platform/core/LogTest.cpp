#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace orb
