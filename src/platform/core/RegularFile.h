#pragma once
#include <string>
#include <string_view>

namespace orb {

/// Opens `path` with the POSIX `flags` (and `mode` when creating) only when it is a regular file:
/// a named pipe, a device or a folder at that path is refused without blocking, where a plain
/// open of a pipe would wait for its other end for ever. The descriptor is closed on exec, so a
/// child process (a browser opened for a web address) holds nothing of ours. Returns the
/// descriptor, or -1 with a short reason ("not a regular file" or the system's error text).
int OpenRegularFile(const std::string& path, int flags, int mode, std::string* reason);

/// Writes `bytes` into a new file at `path` (created exclusively, so nothing already there is
/// opened) and flushes it to the disk; an empty text or the reason. On failure the file it
/// created is removed, so a full disk leaves no empty leftover behind.
std::string WriteNewFile(const std::string& path, std::string_view bytes);

/// Replaces the file at `path` with `bytes` as a whole: writes them into `tempPath` (a new file
/// beside it that must not exist yet, so nothing already there is ever opened), flushes it to
/// the disk, checks every step, renames it over `path` and syncs the folder. A reader sees the
/// old or the new content, never a mix. Returns an empty text, or the reason of the failure; on
/// failure the temporary is removed and the old file is as it was. Every file the game writes
/// goes through here.
std::string ReplaceFileWhole(const std::string& path, std::string_view bytes, const std::string& tempPath);

}  // namespace orb
