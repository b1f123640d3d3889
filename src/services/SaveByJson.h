#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonRecord.h"

namespace orb {

/// Whole-file save and load of one JSON record in the best-score file "/JsonData.text" of the
/// app's data folder. Stateless; every call opens and closes the file. Main thread only.
class SaveByJson {
 public:
  /// DataFolder::Path() followed directly by "/JsonData.text".
  static std::string FilePath();
  /// A record is a few dozen bytes; a larger file is not ours and is not parsed, as for the
  /// preference file.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  /// Replaces the file with the record's compact JSON text, atomically, so a crash during the
  /// save leaves the old or the new content. A failed write is logged by the data folder.
  template <json_record::Record T>
  static void Save(const T& needToSaveObject) {
    DataFolder::WriteAtomic(FilePath(), ToJson(needToSaveObject));
  }

  /// The file parsed into a fresh T; a fresh T when the text is empty, malformed, over
  /// kMaxFileBytes, nested too deep or unreadable, and, after logging "ERROE,Data has been
  /// dele", when there is no file.
  template <json_record::Record T>
  static T Load() {
    const std::string path = FilePath();
    if (!DataFolder::Exists(path)) {
      Log("ERROE,Data has been dele");
      return T{};
    }
    std::optional<std::string> text = DataFolder::ReadAll(path, kMaxFileBytes);
    return text && text->size() <= kMaxFileBytes ? FromJson<T>(*text) : T{};
  }

  /// Empties the file when it exists; the next Load gives a fresh record without a log line.
  static void RemoveData();
  /// Deletes the file when it exists.
  static void DeleDataFile();
};

}  // namespace orb
