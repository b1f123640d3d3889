#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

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
  std::function<void(const std::string&)> changeListener;
};

FolderState& State() {
  static FolderState state;
  return state;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Each temporary name is unique per process and call, so two writers never share one.
std::string TempPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// After a rename the folder entry itself must reach the disk for the new file to survive a
// power cut; a failure here only weakens that guarantee, so it is not reported.
void SyncFolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes, flushes and syncs `bytes` into a new file; returns 0 or the errno of the failure.
int WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return errno ? errno : EIO;
  int err = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) err = errno ? errno : EIO;
  if (!err && std::fflush(f) != 0) err = errno ? errno : EIO;
  if (!err && ::fsync(::fileno(f)) != 0) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  return err;
}

std::optional<std::string> ReadFromDisk(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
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
  s.path = std::move(path);
  s.inMemory = s.path.empty();
  s.overlay.clear();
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
    std::string probe = s.path + "/.orblify-write-test";
    int err = WriteWholeFile(probe, "ok");
    std::remove(probe.c_str());
    if (err) reason = ErrnoText(err);
  }
  if (!reason.empty()) {
    s.inMemory = true;
    Log("storage: data folder " + s.path + " is not writable (" + reason + "), nothing will be saved this run");
    return false;
  }
  s.inMemory = false;
  return true;
}

std::optional<std::string> DataFolder::ReadAll(const std::string& path) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.inMemory) {
      auto it = s.overlay.find(path);
      if (it != s.overlay.end()) return it->second;
      if (s.path.empty()) return std::nullopt;
    }
  }
  return ReadFromDisk(path);
}

bool DataFolder::WriteAtomic(const std::string& path, std::string_view bytes) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.inMemory) {
      s.overlay[path] = std::string(bytes);
      return true;
    }
  }
  std::string temp = TempPathFor(path);
  int err = WriteWholeFile(temp, bytes);
  if (!err && std::rename(temp.c_str(), path.c_str()) != 0) err = errno ? errno : EIO;
  if (err) {
    std::remove(temp.c_str());
    Log("storage: could not write " + path + " (" + ErrnoText(err) + ")");
    return false;
  }
  SyncFolderOf(path);
  NotifyChanged(path);
  return true;
}

bool DataFolder::Exists(const std::string& path) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.inMemory) {
      auto it = s.overlay.find(path);
      if (it != s.overlay.end()) return it->second.has_value();
      if (s.path.empty()) return false;
    }
  }
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DataFolder::Delete(const std::string& path) {
  FolderState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.inMemory) {
      auto it = s.overlay.find(path);
      std::error_code ec;
      bool existed = it != s.overlay.end() ? it->second.has_value() : !s.path.empty() && fs::is_regular_file(path, ec);
      s.overlay[path] = std::nullopt;
      return existed;
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  if (!fs::remove(path, ec)) return false;
  NotifyChanged(path);
  return true;
}

}  // namespace orb
