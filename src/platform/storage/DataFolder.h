#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orb {

/// The app's per-user data folder and whole-file access to it; falls back to keeping files in
/// memory for the rest of the run when the folder cannot be written.
class DataFolder {
 public:
  /// Sets the folder (no trailing slash needed); leaves in-memory mode and forgets the files it
  /// held, so a new folder gets a fresh chance. Until it is called nothing touches the disk.
  static void SetPath(std::string path);
  /// The folder set last; empty before SetPath. Callers append "/JsonData.text" and the like.
  /// The reference is unsafe across a SetPath on another thread; set the path at start-up.
  static const std::string& Path();

  /// Creates the folder when missing and checks that a file can be written in it; on failure
  /// (a test file that is not a regular file included) logs one line, switches to in-memory
  /// mode and returns false.
  static bool EnsureWritable();
  /// True while files live only in memory (no folder set, or EnsureWritable failed).
  static bool InMemory();

  /// What LockForProcess found.
  enum class Lock { Held, HeldByAnother, NotLocked };
  /// Takes an advisory lock (flock) on the folder itself, held until the process ends (or the
  /// path changes), so that a second copy of the game on the same folder can tell and refuse to
  /// start; no lock file, which could be deleted from under a running copy. HeldByAnother when
  /// another process holds it. NotLocked in memory mode (nothing is written, so nothing to
  /// guard) and, after one log line, when the system cannot lock; the run then goes on unguarded.
  static Lock LockForProcess();
  /// Removes the temporary files a killed run left in the folder ("NAME.tmp.PID.N", regular
  /// files only) and returns how many. Call it only while holding the lock, so that no live
  /// writer's temporary is taken away.
  static int RemoveLeftoverTemporaries();

  /// The content of the file at the full path `path`; nullopt when it is missing, is not a
  /// regular file (a pipe is never opened for reading) or cannot be read. Reads at most
  /// `maxBytes` + 1 bytes, so a caller with a size cap sees that a file is over it without
  /// holding all of it. In memory mode files of this run come from memory, others from the
  /// disk (none at all while no folder is set). A file whose last write failed reads as what
  /// was written. A regular file that exists but cannot be opened or read (another user's,
  /// mode 0600) is logged once, naming it and the reason, and is held: this run never writes
  /// it on disk, and keeps what it stores under that name in memory.
  static std::optional<std::string> ReadAll(const std::string& path, std::size_t maxBytes = SIZE_MAX);
  /// Replaces the file with `bytes` through ReplaceFileWhole (a new temporary file in the same
  /// folder: write, flush, fsync, rename), so a reader sees the old or the new content, never a
  /// mix. Returns false and logs one line on failure, leaving the old file as it was; the bytes
  /// are then kept for this run's reads, and the next write tries the disk again. In memory
  /// mode, and for a held file (see ReadAll; an existing file that cannot be opened for
  /// reading is held here too), the bytes are kept for this run and the call returns true.
  /// Every file the game stores goes through here.
  static bool WriteAtomic(const std::string& path, std::string_view bytes);
  /// True when a regular file exists at `path`.
  static bool Exists(const std::string& path);
  /// Removes the file at `path`; true when a file was there and is gone.
  static bool Delete(const std::string& path);

  /// Called with the full path after every write or removal that changed the folder on disk
  /// (none in memory mode, none for a failed write), on the thread that wrote, outside the
  /// folder's lock; a browser build copies the folder back to its storage from here. An empty
  /// function removes the listener.
  static void SetChangeListener(std::function<void(const std::string& path)> listener);
};

}  // namespace orb
