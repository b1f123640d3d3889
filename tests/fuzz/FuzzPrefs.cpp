// Arbitrary bytes as the preference file: loaded through PlayerPrefs::Load from a data folder,
// then written by one change and loaded again, which must give back every value it held.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzDataFolder.h"
#include "platform/storage/PlayerPrefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orb::fuzz::SetUpDataFolder();
  orb::fuzz::DrainLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteRaw(PlayerPrefs::FilePath(), bytes);
  PlayerPrefs::Load();

  auto held = PlayerPrefs::All();
  for (const auto& [key, value] : held) {
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) fuzz::Fail("a stored float is not finite");
    if (!PlayerPrefs::HasKey(key)) fuzz::Fail("a listed key is missing");
  }

  // One change and a flush rewrite the file; what it held comes back from the disk unchanged.
  const int plays = PlayerPrefs::GetInt("_PlayTimes");
  PlayerPrefs::SetInt("_PlayTimes", plays == INT32_MAX ? 0 : plays + 1);
  PlayerPrefs::Flush();
  held = PlayerPrefs::All();
  PlayerPrefs::Load();
  if (PlayerPrefs::All() != held) fuzz::Fail("values changed across a write and a reload");
  // Nothing held over to the next input, so libFuzzer's malloc count shows real leaks only;
  // flushed, or the next Load would write the empty store over the next input first.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Flush();
  fuzz::DrainLog();
  return 0;
}
