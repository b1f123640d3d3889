#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orb {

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

}  // namespace orb
