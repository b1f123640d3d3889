#include "platform/storage/PlayerPrefs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonRecord.h"

namespace orb {
namespace {

using Json = nlohmann::ordered_json;

// A real store holds a dozen keys; anything this big is not ours and is not parsed.
constexpr size_t kMaxFileBytes = 1 << 20;

struct PrefsState {
  std::mutex mutex;
  std::map<std::string, PlayerPrefs::Value> values;
  std::optional<std::string> loadedFrom;
  // Changed since the file was last written.
  bool dirty = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

std::optional<int> ReadInt(const Json& j) {
  if (!j.is_number_integer()) return std::nullopt;
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int>(u);
  }
  auto v = j.get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<float> ReadFloat(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

// Loads the file into `s.values`; logs at most one line.
void LoadLocked(PrefsState& s) {
  s.values.clear();
  s.dirty = false;
  std::string path = PlayerPrefs::FilePath();
  s.loadedFrom = DataFolder::Path();
  std::optional<std::string> text = DataFolder::ReadAll(path, kMaxFileBytes);
  if (!text) return;  // first launch: nothing stored yet

  Json root = text->size() > kMaxFileBytes ? Json(Json::value_t::discarded) : json_record::ParseBounded(*text);
  auto ints = root.is_object() ? root.find("i") : root.end();
  auto floats = root.is_object() ? root.find("f") : root.end();
  if (!root.is_object() || ints == root.end() || floats == root.end() || !ints->is_object() ||
      !floats->is_object()) {
    Log("prefs: " + path + " unreadable, starting with defaults");
    return;
  }
  int skipped = 0;
  for (auto& [key, value] : ints->items()) {
    if (auto v = ReadInt(value))
      s.values[key] = *v;
    else
      ++skipped;
  }
  for (auto& [key, value] : floats->items()) {
    if (auto v = ReadFloat(value))
      s.values[key] = *v;
    else
      ++skipped;
  }
  if (skipped > 0)
    Log("prefs: " + path + " had " + std::to_string(skipped) + " unreadable values, using defaults for them");
}

void EnsureLoadedLocked(PrefsState& s) {
  if (!s.loadedFrom || *s.loadedFrom != DataFolder::Path()) LoadLocked(s);
}

// A value set to what it already holds changes nothing: the screens set their counters and
// days every time they start, and each rewrite of the file costs a start of the page a file
// replacement and a copy into the browser's storage.
void SetLocked(PrefsState& s, const std::string& key, PlayerPrefs::Value value) {
  auto [it, added] = s.values.try_emplace(key, value);
  if (!added && it->second == value) return;
  it->second = value;
  s.dirty = true;
}

void WriteLocked(PrefsState& s) {
  s.dirty = false;
  Json ints = Json::object();
  Json floats = Json::object();
  for (auto& [key, value] : s.values) {
    if (auto* i = std::get_if<int>(&value))
      ints[key] = *i;
    else
      floats[key] = json_record::ShortestDouble(std::get<float>(value));
  }
  Json root = Json::object();
  root["i"] = std::move(ints);
  root["f"] = std::move(floats);
  // Keys are arbitrary text; replace bad UTF-8 rather than throw from dump.
  DataFolder::WriteAtomic(PlayerPrefs::FilePath(), root.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

std::string PlayerPrefs::FilePath() { return DataFolder::Path() + "/" + kFileName; }

void PlayerPrefs::Load() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.dirty && s.loadedFrom && *s.loadedFrom == DataFolder::Path()) WriteLocked(s);
  LoadLocked(s);
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  SetLocked(s, key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  SetLocked(s, key, std::isfinite(value) ? value : 0.f);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  return s.values.count(key) > 0;
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  s.values.clear();
  s.dirty = true;
}

void PlayerPrefs::Flush() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Only changes of the folder the values came from; a folder set since has dropped them.
  if (s.dirty && s.loadedFrom && *s.loadedFrom == DataFolder::Path()) WriteLocked(s);
}

std::vector<std::pair<std::string, PlayerPrefs::Value>> PlayerPrefs::All() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  return {s.values.begin(), s.values.end()};
}

}  // namespace orb
