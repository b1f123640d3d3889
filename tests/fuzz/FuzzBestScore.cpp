// Arbitrary bytes as the best-score file: the record parse alone, then the whole path through
// a data folder (the file on disk, SaveByJson::Load, a save and a reload).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzDataFolder.h"
#include "platform/storage/JsonRecord.h"
#include "services/SaveByJson.h"
#include "services/SaveData.h"

namespace {

// Every field kind a record may hold, so the parse of each kind meets the same bytes.
struct Inner {
  int level = 0;
  std::string tag;
  ORB_JSON_RECORD(Inner, level, tag)
};
struct Wide {
  bool flag = false;
  unsigned count = 0;
  long long big = 0;
  float ratio = 0.f;
  double exact = 0.0;
  std::string name;
  Inner inner;
  ORB_JSON_RECORD(Wide, flag, count, big, ratio, exact, name, inner)
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orb::fuzz::SetUpDataFolder();
  orb::fuzz::DrainLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The record parse: a SaveData always writes as {"BestScore":N} and reads back the same.
  const SaveData parsed = FromJson<SaveData>(bytes);
  const std::string json = ToJson(parsed);
  if (json != "{\"BestScore\":" + std::to_string(parsed.BestScore) + "}") fuzz::Fail("SaveData text is not compact");
  if (FromJson<SaveData>(json).BestScore != parsed.BestScore) fuzz::Fail("SaveData does not read back");

  // Any record's text reads back to the same text (floats by shortest digits, bad UTF-8
  // replaced once and then stable).
  const std::string wide = ToJson(FromJson<Wide>(bytes));
  if (ToJson(FromJson<Wide>(wide)) != wide) fuzz::Fail("record text does not read back to itself");

  // The whole path: the bytes as the file, loaded, saved over and loaded again. A file over
  // the cap is broken whatever it holds.
  const std::string path = SaveByJson::FilePath();
  fuzz::WriteRaw(path, bytes);
  const SaveData loaded = SaveByJson::Load<SaveData>();
  const int expected = size > SaveByJson::kMaxFileBytes ? 0 : parsed.BestScore;
  if (loaded.BestScore != expected) fuzz::Fail("file load differs from the text parse");
  SaveByJson::Save(loaded);
  if (DataFolder::ReadAll(path) != ToJson(loaded)) fuzz::Fail("save did not replace the file with the record");
  if (SaveByJson::Load<SaveData>().BestScore != expected) fuzz::Fail("saved record does not load back");
  orb::fuzz::DrainLog();
  return 0;
}
