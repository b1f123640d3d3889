#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orb {
namespace {

// After a rename the folder entry itself must reach the disk for the new file to survive a
// power cut; a failure here only weakens that guarantee, so it is not reported.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string WriteNewFile(const std::string& path, std::string_view bytes) {
  std::string reason;
  int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL, 0644, &reason);
  if (fd < 0) return reason;
  int err = 0;
  for (size_t done = 0; done < bytes.size() && !err;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      err = errno;
    else if (n == 0)
      err = EIO;
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err) return {};
  ::unlink(path.c_str());
  return std::strerror(err);
}

int OpenRegularFile(const std::string& path, int flags, int mode, std::string* reason) {
  // Non-blocking only for the open itself: a pipe opens (or fails) at once and fstat tells.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) {
    // A pipe opened for writing with no reader fails with ENXIO.
    if (reason) *reason = errno == ENXIO ? "not a regular file" : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (reason) *reason = "not a regular file";
    return -1;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::string ReplaceFileWhole(const std::string& path, std::string_view bytes, const std::string& tempPath) {
  std::string reason = WriteNewFile(tempPath, bytes);
  if (!reason.empty()) return reason;
  if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno ? errno : EIO);
    ::unlink(tempPath.c_str());
    return reason;
  }
  SyncFolderOf(path);
  return {};
}

}  // namespace orb
