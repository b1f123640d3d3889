#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

namespace orb {
namespace {

namespace fs = std::filesystem;

struct FolderState {
  std::mutex mutex;
  std::string path;
  bool inMemory = true;
  // In memory mode: files written (a value) or deleted (nullopt) during this run. Paths not in
  // here are still read from disk once a folder is set, so a read-only folder keeps its old
  // values; with no folder set the disk is never touched.
  std::map<std::string, std::optional<std::string>> overlay;
  // Files that exist but could not be read; never written on disk this run (their writes and
  // removals go to `overlay`). A file whose last write failed is in `overlay` too, so the run
  // reads back what it saved rather than the older file, and the next write tries the disk again.
  std::set<std::string> held;
  std::function<void(const std::string&)> changeListener;
  // The descriptor of the folder itself, whose flock is the lock; -1 when none is held.
  int lockFd = -1;
};

constexpr const char* kProbeName = ".orblify-write-test";

FolderState& State() {
  static FolderState state;
  return state;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Each temporary name is unique per process and call, so two writers never share one.
// RemoveLeftoverTemporaries knows this pattern.
std::string TempPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "NAME.tmp.PID.N" with a non-empty NAME.
bool IsTemporaryName(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !AllDigits(name.substr(dot + 1))) return false;
  std::string_view rest = name.substr(0, dot);  // NAME.tmp.PID
  dot = rest.rfind('.');
  if (dot == std::string_view::npos || !AllDigits(rest.substr(dot + 1))) return false;
  rest = rest.substr(0, dot);  // NAME.tmp
  constexpr std::string_view kTmp = ".tmp";
  return rest.size() > kTmp.size() && rest.substr(rest.size() - kTmp.size()) == kTmp;
}

void ReleaseLock(FolderState& s) {
  if (s.lockFd >= 0) ::close(s.lockFd);  // closing the last descriptor drops the flock
  s.lockFd = -1;
}

// What a read from the disk found: the bytes, or nothing with `unreadable` telling a file that
// is there but cannot be opened or read (empty for a missing file or one that is not a regular
// file, which a write may replace).
struct DiskRead {
  std::optional<std::string> bytes;
  std::string unreadable;
};

DiskRead ReadFromDisk(const std::string& path, size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return {std::nullopt, ErrnoText(errno)};
  }
  if (!S_ISREG(info.st_mode)) return {};
  std::string reason;
  int fd = OpenRegularFile(path, O_RDONLY, 0, &reason);
  if (fd < 0) return {std::nullopt, reason};
  const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
  std::string out;
  char buffer[16384];
  while (out.size() < limit && reason.empty()) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (n > 0)
      out.append(buffer, static_cast<size_t>(n));
    else if (n == 0)
      break;
    else if (errno != EINTR)
      reason = ErrnoText(errno);
  }
  ::close(fd);
  if (!reason.empty()) return {std::nullopt, reason};
  return {std::move(out), {}};
}

// A regular file at `path` that this process cannot open for reading: the reason, else empty.
std::string UnreadableReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string reason;
  int fd = OpenRegularFile(path, O_RDONLY, 0, &reason);
  if (fd >= 0) ::close(fd);
  return reason;
}

// The first sign that `path` holds a file this run cannot read: it is never written over in
// this run (it may be the player's record, left by a run under another user), and what the run
// stores under that name stays in memory.
void HoldUnreadable(FolderState& s, const std::string& path, const std::string& reason) {
  if (!s.held.insert(path).second) return;
  Log("storage: cannot read " + path + " (" + reason + "); it is left as it is and this run keeps its data in memory");
}

// Copied under the lock and called outside it, so a listener may use DataFolder itself.
void NotifyChanged(const std::string& path) {
  std::function<void(const std::string&)> listener;
  {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    listener = s.changeListener;
  }
  if (listener) listener(path);
}

}  // namespace

void DataFolder::SetChangeListener(std::function<void(const std::string& path)> listener) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.changeListener = std::move(listener);
}

void DataFolder::SetPath(std::string path) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path != s.path) ReleaseLock(s);
  s.path = std::move(path);
  s.inMemory = s.path.empty();
  s.overlay.clear();
  s.held.clear();
}

const std::string& DataFolder::Path() {
  return State().path;
}

bool DataFolder::InMemory() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.inMemory;
}

bool DataFolder::EnsureWritable() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.path.empty()) {
    s.inMemory = true;
    Log("storage: no data folder set, nothing will be saved this run");
    return false;
  }
  std::error_code ec;
  fs::create_directories(s.path, ec);
  std::string reason;
  if (ec) {
    reason = ec.message();
  } else {
    // A unique name, so a probe left by a killed run, or anything else at the old name, is
    // never opened; RemoveLeftoverTemporaries clears such leftovers.
    std::string probe = TempPathFor(s.path + "/" + kProbeName);
    reason = WriteNewFile(probe, "ok");
    if (reason.empty()) std::remove(probe.c_str());
  }
  if (!reason.empty()) {
    s.inMemory = true;
    Log("storage: data folder " + s.path + " is not writable (" + reason + "), nothing will be saved this run");
    return false;
  }
  s.inMemory = false;
  return true;
}

DataFolder::Lock DataFolder::LockForProcess() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.inMemory) return Lock::NotLocked;
  if (s.lockFd >= 0) return Lock::Held;
  // The folder itself is locked, not a file in it: a lock file can be deleted from under a
  // running copy, and a second copy would then lock a new file of the same name. A folder that
  // holds the game's files cannot be removed while they are there.
  int fd = ::open(s.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string reason = fd < 0 ? ErrnoText(errno) : std::string();
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    fd = -1;
    if (err == EWOULDBLOCK) return Lock::HeldByAnother;
    reason = ErrnoText(err);
  }
  if (fd < 0) {
    Log("storage: cannot lock " + s.path + " (" + reason + "), another copy of the game could overwrite this one's files");
    return Lock::NotLocked;
  }
  s.lockFd = fd;
  return Lock::Held;
}

int DataFolder::RemoveLeftoverTemporaries() {
  std::vector<std::string> removed;
  {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.inMemory) return 0;
    std::error_code ec;
    for (fs::directory_iterator it(s.path, ec), end; !ec && it != end; it.increment(ec)) {
      // Regular files only: a link or a folder named like ours is left alone.
      std::error_code statError;
      if (!IsTemporaryName(it->path().filename().string()) ||
          it->symlink_status(statError).type() != fs::file_type::regular)
        continue;
      if (fs::remove(it->path(), statError)) removed.push_back(it->path().string());
    }
  }
  for (const std::string& path : removed) NotifyChanged(path);
  return static_cast<int>(removed.size());
}

std::optional<std::string> DataFolder::ReadAll(const std::string& path, size_t maxBytes) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    auto it = s.overlay.find(path);
    if (it != s.overlay.end()) {
      if (!it->second || it->second->size() <= maxBytes) return it->second;
      return it->second->substr(0, maxBytes + 1);
    }
    if (s.path.empty() || s.held.count(path)) return std::nullopt;
  }
  DiskRead read = ReadFromDisk(path, maxBytes);
  if (!read.unreadable.empty()) {
    std::lock_guard lock(s.mutex);
    HoldUnreadable(s, path, read.unreadable);
  }
  return std::move(read.bytes);
}

bool DataFolder::WriteAtomic(const std::string& path, std::string_view bytes) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.inMemory && !s.held.count(path)) {
      if (std::string reason = UnreadableReason(path); !reason.empty()) HoldUnreadable(s, path, reason);
    }
    if (s.inMemory || s.held.count(path)) {
      s.overlay[path] = std::string(bytes);
      return true;
    }
  }
  std::string reason = ReplaceFileWhole(path, bytes, TempPathFor(path));
  {
    std::lock_guard lock(s.mutex);
    if (reason.empty())
      s.overlay.erase(path);
    else
      s.overlay[path] = std::string(bytes);
  }
  if (!reason.empty()) {
    Log("storage: could not write " + path + " (" + reason + ")");
    return false;
  }
  NotifyChanged(path);
  return true;
}

bool DataFolder::Exists(const std::string& path) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    auto it = s.overlay.find(path);
    if (it != s.overlay.end()) return it->second.has_value();
    if (s.path.empty()) return false;
  }
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DataFolder::Delete(const std::string& path) {
  FolderState& s = State();
  bool unsaved = false;
  {
    std::lock_guard lock(s.mutex);
    if (s.inMemory || s.held.count(path)) {
      auto it = s.overlay.find(path);
      std::error_code ec;
      bool existed = it != s.overlay.end() ? it->second.has_value() : !s.path.empty() && fs::is_regular_file(path, ec);
      s.overlay[path] = std::nullopt;
      return existed;
    }
    // A save that never reached the disk existed for this run all the same.
    auto it = s.overlay.find(path);
    unsaved = it != s.overlay.end() && it->second;
    if (it != s.overlay.end()) s.overlay.erase(it);
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return unsaved;
  if (!fs::remove(path, ec)) return false;
  NotifyChanged(path);
  return true;
}

}  // namespace orb
