/*
 * Locates, empties and deletes the one file that the Save and Load templates share, leaving a
 * missing file missing.
 */
#include "services/SaveByJson.h"

namespace orb {

std::string SaveByJson::FilePath() { return DataFolder::Path() + "/JsonData.text"; }

void SaveByJson::RemoveData() {
  const std::string path = FilePath();
  if (DataFolder::Exists(path)) DataFolder::WriteAtomic(path, "");
}

void SaveByJson::DeleDataFile() {
  const std::string path = FilePath();
  if (DataFolder::Exists(path)) DataFolder::Delete(path);
}

}  // namespace orb
