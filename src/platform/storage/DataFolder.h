#pragma once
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
  /// logs one line, switches to in-memory mode and returns false.
  static bool EnsureWritable();
  /// True while files live only in memory (no folder set, or EnsureWritable failed).
  static bool InMemory();

  /// The whole content of the file at the full path `path`; nullopt when it is missing, is not a
  /// regular file or cannot be read. In memory mode files of this run come from memory, others
  /// from the disk (none at all while no folder is set).
  static std::optional<std::string> ReadAll(const std::string& path);
  /// Replaces the file with `bytes` through a temporary file in the same folder (write, flush,
  /// fsync, rename), so a reader sees the old or the new content, never a mix. Returns false
  /// and logs one line on failure, leaving the old file as it was. In memory mode the bytes are
  /// kept for this run and the call returns true.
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
