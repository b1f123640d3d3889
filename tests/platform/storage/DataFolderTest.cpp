#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

  bool ok;
  {
    test::FileSizeLimit tiny(8);
    ok = DataFolder::WriteAtomic(file, std::string(100000, 'x'));
  }

  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadDisk(file), "{\"BestScore\":500}");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"JsonData.text"}));
  EXPECT_EQ(LogLinesStartingWith("storage: could not write").size(), 1u);
  // The run reads back what it saved, not the older file (a best score must not fall back to
  // it at the next death); the next write tries the disk again.
  EXPECT_EQ(DataFolder::ReadAll(file), std::string(100000, 'x'));
  ASSERT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":600}"));
  EXPECT_EQ(ReadDisk(file), "{\"BestScore\":600}");
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":600}");
}

// A full disk already at the folder's test: the probe it created is removed again, so no
// empty leftover is left at each launch.
TEST_F(DataFolderTest, AFailedFolderTestLeavesNoProbeBehind) {
  bool writable;
  {
    test::FileSizeLimit none(1);  // the probe writes two bytes
    DataFolder::SetPath(folder);
    writable = DataFolder::EnsureWritable();
  }
  EXPECT_FALSE(writable);
  EXPECT_TRUE(Entries(folder).empty());
}

// A file that is there but cannot be read (another user's, mode 0600, after one run with sudo)
// is not a missing one: one line names it and the reason, and the run never writes over it,
// keeping its own saves in memory. No open is allowed here (no descriptor is free), which
// fails the same way for root, whom permissions do not stop.
TEST_F(DataFolderTest, AFileThatCannotBeReadIsLoggedOnceAndNeverWrittenOver) {
  const std::string file = folder + "/JsonData.text";
  WriteDisk(file, "{\"BestScore\":2804}");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit full = old;
  full.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &full), 0);
  auto first = DataFolder::ReadAll(file);
  setrlimit(RLIMIT_NOFILE, &old);

  EXPECT_EQ(first, std::nullopt);
  auto lines = LogLinesStartingWith("storage:");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Too many open files"), std::string::npos) << lines[0];
  EXPECT_TRUE(DataFolder::Exists(file)) << "it is there, so not the missing-file case";

  EXPECT_EQ(DataFolder::ReadAll(file), std::nullopt) << "not read again this run";
  EXPECT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":2266}"));
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":2266}");
  EXPECT_EQ(ReadDisk(file), "{\"BestScore\":2804}");
  EXPECT_TRUE(DataFolder::Delete(file));
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_EQ(ReadDisk(file), "{\"BestScore\":2804}");
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"JsonData.text"}));
  EXPECT_TRUE(LogLinesStartingWith("storage:").empty()) << "logged once";

  DataFolder::SetPath(folder);  // a relaunch reads it again
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":2804}");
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

TEST_F(DataFolderTest, ReadStopsOneByteOverTheCap) {
  const std::string file = folder + "/big";
  WriteDisk(file, std::string(100000, 'x'));
  EXPECT_EQ(DataFolder::ReadAll(file, 10)->size(), 11u);
  EXPECT_EQ(DataFolder::ReadAll(file, 100000)->size(), 100000u);
  EXPECT_EQ(DataFolder::ReadAll(file)->size(), 100000u);
}

// Named pipes in the folder, at every name the game opens: none is ever opened (a plain open
// waits for the pipe's other end for ever), a write replaces the pipe, and the folder still
// passes its test.
TEST_F(DataFolderTest, PipesAreNeverOpened) {
  for (const char* name : {"JsonData.text", "prefs.json", ".orblify-write-test", ".orblify-lock"})
    ASSERT_EQ(mkfifo((folder + "/" + name).c_str(), 0644), 0) << name;
  const std::string file = folder + "/JsonData.text";
  EXPECT_EQ(DataFolder::ReadAll(file), std::nullopt);
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_TRUE(DataFolder::EnsureWritable());
  EXPECT_EQ(DataFolder::LockForProcess(), DataFolder::Lock::Held) << "the folder is locked, not a file in it";

  ASSERT_TRUE(DataFolder::WriteAtomic(file, "{\"BestScore\":3}"));
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(DataFolder::ReadAll(file), "{\"BestScore\":3}");
  EXPECT_TRUE(LogLinesStartingWith("storage:").empty());
}

// What a second process sees: flock locks belong to an open file, so another open of the
// folder in this process stands in for it.
bool SomeoneElseCanLock(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool got = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return got;
}

TEST_F(DataFolderTest, TheLockIsHeldUntilTheFolderChanges) {
  EXPECT_EQ(DataFolder::LockForProcess(), DataFolder::Lock::Held);
  EXPECT_EQ(DataFolder::LockForProcess(), DataFolder::Lock::Held) << "asking again keeps it";
  EXPECT_FALSE(SomeoneElseCanLock(folder));
  // Nothing in the folder can be deleted to free it (a lock file could be).
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  EXPECT_FALSE(SomeoneElseCanLock(folder));
  DataFolder::SetPath(root + "/other");
  EXPECT_TRUE(SomeoneElseCanLock(folder));

  // Held by another: this process is told so and holds nothing.
  int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  DataFolder::SetPath(folder);
  ASSERT_TRUE(DataFolder::EnsureWritable());
  EXPECT_EQ(DataFolder::LockForProcess(), DataFolder::Lock::HeldByAnother);
  ::close(other);
  EXPECT_TRUE(SomeoneElseCanLock(folder));
  EXPECT_TRUE(LogLinesStartingWith("storage:").empty());

  DataFolder::SetPath(root + "/blocked/data");  // in memory: nothing to guard
  WriteDisk(root + "/blocked", "file");
  EXPECT_FALSE(DataFolder::EnsureWritable());
  EXPECT_EQ(DataFolder::LockForProcess(), DataFolder::Lock::NotLocked);
}

TEST_F(DataFolderTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {"prefs.json.tmp.4242.0", "JsonData.text.tmp.1.17",
                                              ".orblify-write-test.tmp.99.3"};
  const std::vector<std::string> kept = {"JsonData.text", "prefs.json", "orblify.log", "notes.tmp.txt",
                                         "x.tmp.12", "x.tmp.12.y", ".tmp.1.2", "x.tmp..2", "x.TMP.1.2"};
  for (const auto& name : leftovers) WriteDisk(folder + "/" + name, "half");
  for (const auto& name : kept) WriteDisk(folder + "/" + name, "keep");
  std::filesystem::create_directory(folder + "/dir.tmp.1.2");
  std::filesystem::create_symlink(folder + "/prefs.json", folder + "/link.tmp.1.2");

  EXPECT_EQ(DataFolder::RemoveLeftoverTemporaries(), 3);
  std::vector<std::string> want = kept;
  want.push_back("dir.tmp.1.2");
  want.push_back("link.tmp.1.2");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Entries(folder), want);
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
