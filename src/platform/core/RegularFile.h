#pragma once
#include <string>

namespace orb {

/// Opens `path` with the POSIX `flags` (and `mode` when creating) only when it is a regular file:
/// a named pipe, a device or a folder at that path is refused without blocking, where a plain
/// open of a pipe would wait for its other end for ever. The descriptor is closed on exec, so a
/// child process (a browser opened for a web address) holds nothing of ours. Returns the
/// descriptor, or -1 with a short reason ("not a regular file" or the system's error text).
int OpenRegularFile(const std::string& path, int flags, int mode, std::string* reason);

}  // namespace orb
