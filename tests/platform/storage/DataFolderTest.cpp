#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/StorageFixture.h"

namespace orb {
namespace {

using test::StorageFixture;
using DataFolderTest = StorageFixture;

TEST_F(DataFolderTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  const std::string file = folder + "/JsonData.text";
  ASSERT_TRUE(DataFolder::WriteAtomic(file, "a much longer first content"));
  ASSERT_TRUE(DataFolder::WriteAtomic(file, "new"));
  EXPECT_EQ(DataFolder::ReadAll(file), "new");
  EXPECT_EQ(ReadDisk(file), "new");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"JsonData.text"}));

  EXPECT_TRUE(DataFolder::Exists(file));
  EXPECT_TRUE(DataFolder::Delete(file));
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_EQ(DataFolder::ReadAll(file), std::nullopt);
  EXPECT_FALSE(DataFolder::Delete(file));
}

TEST_F(DataFolderTest, ReadGivesBytesExactlyAndNothingForMissingOrFolder) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  const std::string file = folder + "/bytes.bin";
  ASSERT_TRUE(DataFolder::WriteAtomic(file, bytes));
  EXPECT_EQ(DataFolder::ReadAll(file), bytes);
  ASSERT_TRUE(DataFolder::WriteAtomic(file, ""));
  EXPECT_EQ(DataFolder::ReadAll(file), "");  // an empty file exists and reads as empty text

  EXPECT_EQ(DataFolder::ReadAll(folder + "/missing"), std::nullopt);
  std::filesystem::create_directory(folder + "/sub");
  EXPECT_EQ(DataFolder::ReadAll(folder + "/sub"), std::nullopt);
  EXPECT_FALSE(DataFolder::Exists(folder + "/sub"));
  EXPECT_FALSE(DataFolder::Delete(folder + "/sub"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/sub"));
}

// A write cut short (disk full) must leave the earlier file whole. The file size limit makes
// the temporary file's write fail the way a full disk does, even for root.
TEST_F(DataFolderTest, FailedWriteKeepsTheOldContent) {
  const std::string file = folder + "/JsonData.text";
  ASSERT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":500}"));
  LogSink::TakeRecent();

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  tiny.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  bool ok = DataFolder::WriteAtomic(file, std::string(100000, 'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":500}");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"JsonData.text"}));
  EXPECT_EQ(LogLinesStartingWith("storage: could not write").size(), 1u);
}

TEST_F(DataFolderTest, FailedRenameOntoAFolderReportsAndCleansUp) {
  const std::string target = folder + "/JsonData.text";
  std::filesystem::create_directory(target);
  std::filesystem::create_directory(target + "/inner");
  EXPECT_FALSE(DataFolder::WriteAtomic(target, "{\"BestScore\":1}"));
  EXPECT_TRUE(std::filesystem::is_directory(target + "/inner"));
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"JsonData.text"}));
  EXPECT_EQ(LogLinesStartingWith("storage: could not write").size(), 1u);
}

TEST_F(DataFolderTest, EnsureWritableCreatesNestedFolders) {
  const std::string nested = root + "/a/b/c";
  DataFolder::SetPath(nested + "/");
  EXPECT_EQ(DataFolder::Path(), nested);
  EXPECT_TRUE(DataFolder::EnsureWritable());
  EXPECT_FALSE(DataFolder::InMemory());
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(Entries(nested).empty());  // the write probe is removed
  EXPECT_TRUE(LogLinesStartingWith("storage:").empty());
}

// A folder under a regular file can never be made: the run goes on in memory, and what it
// writes can be read back during the run but never reaches the disk.
TEST_F(DataFolderTest, UncreatableFolderSwitchesToMemoryForTheRun) {
  const std::string blocker = root + "/blocker";
  WriteDisk(blocker, "plain file");
  const std::string path = blocker + "/data";
  DataFolder::SetPath(path);
  EXPECT_FALSE(DataFolder::EnsureWritable());
  EXPECT_TRUE(DataFolder::InMemory());
  EXPECT_EQ(LogLinesStartingWith("storage: data folder").size(), 1u);

  const std::string file = path + "/JsonData.text";
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":9}"));
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":9}");
  EXPECT_TRUE(DataFolder::Exists(file));

  PlayerPrefs::SetInt("_PlayTimes", 4);
  PlayerPrefs::Load();  // reads back what this run wrote
  EXPECT_EQ(PlayerPrefs::GetInt("_PlayTimes"), 4);

  EXPECT_TRUE(DataFolder::Delete(file));
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_EQ(DataFolder::ReadAll(file), std::nullopt);
  EXPECT_EQ(ReadDisk(blocker), "plain file");
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
  EXPECT_TRUE(LogLinesStartingWith("storage:").empty());  // memory writes log nothing more
}

TEST_F(DataFolderTest, WithoutAFolderNothingTouchesTheDisk) {
  const std::string file = folder + "/on-disk.txt";
  WriteDisk(file, "disk");
  DataFolder::SetPath("");
  EXPECT_TRUE(DataFolder::InMemory());
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_TRUE(DataFolder::WriteAtomic(file, "memory"));
  EXPECT_EQ(DataFolder::ReadAll(file), "memory");
  EXPECT_TRUE(DataFolder::Delete(file));
  EXPECT_EQ(ReadDisk(file), "disk");
}

// The browser build copies the folder to its storage when told a file changed; a missed change
// loses a save, a change reported for a failed or in-memory write costs a needless copy.
TEST_F(DataFolderTest, ChangeListenerHearsEveryChangeOnDiskAndNothingElse) {
  std::vector<std::string> heard;
  DataFolder::SetChangeListener([&](const std::string& path) { heard.push_back(path); });
  struct Unhook {
    ~Unhook() { DataFolder::SetChangeListener(nullptr); }
  } unhook;
  const std::string file = folder + "/JsonData.text";
  ASSERT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":3}"));
  ASSERT_TRUE(DataFolder::Delete(file));
  EXPECT_FALSE(DataFolder::Delete(file));  // nothing there: no change
  std::filesystem::create_directory(folder + "/JsonData.text");
  EXPECT_FALSE(DataFolder::WriteAtomic(file, "x"));  // the rename fails
  EXPECT_EQ(heard, (std::vector<std::string>{file, file}));

  heard.clear();
  DataFolder::SetPath("");  // memory mode
  EXPECT_TRUE(DataFolder::WriteAtomic(file, "memory"));
  EXPECT_TRUE(DataFolder::Delete(file));
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace orb
