#pragma once
#include "platform/storage/JsonRecord.h"

namespace orb {

/// The saved record of the best-score file: {"BestScore":123}.
struct SaveData {
  /// The best score reached; 0 in a fresh record.
  int BestScore = 0;
  ORB_JSON_RECORD(SaveData, BestScore)
};

}  // namespace orb
