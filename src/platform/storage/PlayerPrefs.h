#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orb {

/// The persistent store of int and float values under text keys, kept as "prefs.json" in the
/// data folder. Changes are held in memory and written together by Flush, which the engine
/// calls at the end of every frame: a day change's four writes cost one file replacement, and
/// a kill after the frame still finds them all on disk.
///
/// File format, one compact JSON object: {"i":{"KEY":1},"f":{"AUDIO_VOLUME":1.0}} — ints under
/// "i" as integers, floats under "f" as numbers (so 1.0 reads back as a float, not an int).
/// A file that is not such an object, is over 1 MiB or nests deeper than json_record::kMaxDepth
/// gives defaults and one log line; a single entry of the wrong type or out of range (an int
/// outside int32, a float outside float) is skipped, with one log line for the whole file.
/// Either way the next write replaces the file.
/// Safe from any thread; every call takes one lock.
class PlayerPrefs {
 public:
  /// A stored value; a key holds one kind at a time and the last Set decides which.
  using Value = std::variant<int, float>;
  /// File name inside the data folder.
  static constexpr const char* kFileName = "prefs.json";

  /// The int under `key`; `fallback` (0) when the key is absent or holds a float.
  static int GetInt(const std::string& key, int fallback = 0);
  /// Stores an int, written to the file by the next Flush.
  static void SetInt(const std::string& key, int value);
  /// The float under `key`; `fallback` (0.0) when the key is absent or holds an int.
  static float GetFloat(const std::string& key, float fallback = 0.f);
  /// Stores a float, written by the next Flush; NaN and infinities are stored as 0.
  static void SetFloat(const std::string& key, float value);
  /// True when `key` holds a value of either kind.
  static bool HasKey(const std::string& key);
  /// Forgets every key; the next Flush writes the file empty.
  static void DeleteAll();
  /// Writes the file once when anything changed since the last write (one atomic replacement
  /// through the data folder); does nothing otherwise. A failed write is logged by the data
  /// folder, and the values still hold for this run.
  static void Flush();
  /// Every key and value, sorted by key (the runner's `state`).
  static std::vector<std::pair<std::string, Value>> All();

  /// Writes what is not written yet, then reads the file of the current data folder again (a
  /// relaunch). Every call loads on first use and again whenever DataFolder::Path() has changed
  /// since; changes not flushed before such a change of folder are dropped.
  static void Load();
  /// Full path of the file: DataFolder::Path() + "/prefs.json".
  static std::string FilePath();
};

}  // namespace orb
