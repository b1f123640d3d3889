#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace orb {

/// Declares, inside a plain record, the fields its JSON text holds, in declared order:
///   struct SaveData { int BestScore = 0; ORB_JSON_RECORD(SaveData, BestScore) };
/// Fields may be bool, integers, floating-point numbers, std::string or other such records.
/// Adds only static members, so the record stays an aggregate.
#define ORB_JSON_RECORD(Type, ...)                                                             \
  using OrbJsonRecordTag = Type;                                                               \
  template <class OrbSelf, class OrbVisit>                                                     \
  static void VisitJsonFields(OrbSelf& orbSelf, OrbVisit&& orbVisit) {                         \
    static_assert(std::is_same_v<std::remove_const_t<OrbSelf>, Type>, "ORB_JSON_RECORD names another type"); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ORB_JSON_VISIT_FIELD_, __VA_ARGS__))              \
  }
#define ORB_JSON_VISIT_FIELD_(field) orbVisit(#field, orbSelf.field);

namespace json_record {

using Json = nlohmann::ordered_json;

/// The deepest nesting of arrays and objects a stored file may have. Our records nest a level or
/// two; deeper text is not ours, and building it could overflow the stack (a JSON value's copy
/// recurses into its members).
inline constexpr int kMaxDepth = 16;

/// Counts nesting while the library parses without building anything, and stops the parse at
/// the first level beyond kMaxDepth.
class DepthLimit {
 public:
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool key(Json::string_t&) { return true; }
  bool start_object(std::size_t) { return ++depth_ <= kMaxDepth; }
  bool end_object() { return --depth_ >= 0; }
  bool start_array(std::size_t) { return ++depth_ <= kMaxDepth; }
  bool end_array() { return --depth_ >= 0; }
  bool parse_error(std::size_t, const std::string&, const std::exception&) { return false; }

 private:
  int depth_ = 0;
};

/// `text` parsed as JSON; a discarded value when it is not JSON or nests deeper than
/// kMaxDepth. Never throws, and never builds a deeper value than that.
inline Json ParseBounded(std::string_view text) {
  DepthLimit limit;
  if (!Json::sax_parse(text.begin(), text.end(), &limit)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

/// A type whose fields were declared with ORB_JSON_RECORD.
template <class T>
concept Record = std::is_same_v<typename T::OrbJsonRecordTag, T>;

/// The double with the fewest digits that reads back as `f`, so 0.7f is written 0.7 and not
/// 0.699999988079071.
inline double ShortestDouble(float f) {
  char text[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f) break;
  }
  return std::strtod(text, nullptr);
}

/// Writes `value` into `out`; non-finite numbers come out as null (JSON has no NaN).
template <class T>
void Write(Json& out, const T& value) {
  if constexpr (Record<T>) {
    out = Json::object();
    T::VisitJsonFields(value, [&out](const char* name, const auto& field) { Write(out[name], field); });
  } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string> ||
                       std::is_same_v<T, double>) {
    out = value;
  } else if constexpr (std::is_same_v<T, float>) {
    out = ShortestDouble(value);
  } else {
    static_assert(std::is_same_v<T, void>, "unsupported field type in a JSON record");
  }
}

/// Reads `in` into `value` when it has the field's type and fits its range; otherwise leaves
/// `value` as it was. Never throws.
template <class T>
void Read(const Json& in, T& value) {
  if constexpr (Record<T>) {
    if (!in.is_object()) return;
    T::VisitJsonFields(value, [&in](const char* name, auto& field) {
      auto it = in.find(name);
      if (it != in.end()) Read(*it, field);
    });
  } else if constexpr (std::is_same_v<T, bool>) {
    if (in.is_boolean()) value = in.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (in.is_number_float()) {
      // Another writer may store a whole number as 500.0; only an exact whole value in range
      // counts.
      double d = in.get<double>();
      if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d < std::ldexp(1.0, std::numeric_limits<T>::digits))
        value = static_cast<T>(d);
      return;
    }
    if (!in.is_number_integer()) return;
    if (in.is_number_unsigned()) {
      auto u = in.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) value = static_cast<T>(u);
    } else {
      auto v = in.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) value = static_cast<T>(v);
      } else {
        if (v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max()) value = static_cast<T>(v);
      }
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.is_number()) return;
    double d = in.get<double>();
    if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
      value = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_string()) value = in.get<std::string>();
  } else {
    static_assert(std::is_same_v<T, void>, "unsupported field type in a JSON record");
  }
}

}  // namespace json_record

/// The record as compact JSON (no spaces or line breaks), members in declared order; text
/// that is not valid UTF-8 is replaced, never thrown about.
template <json_record::Record T>
std::string ToJson(const T& record) {
  json_record::Json out;
  json_record::Write(out, record);
  return out.dump(-1, ' ', false, json_record::Json::error_handler_t::replace);
}

/// A fresh T filled from `text`: unknown members are ignored; missing members and members of
/// the wrong type or range keep the fresh value (an integer field also takes a whole number
/// written with a fraction, 500.0); empty, malformed, non-object text or text nested deeper
/// than json_record::kMaxDepth gives the fresh record. Never throws.
template <json_record::Record T>
T FromJson(std::string_view text) {
  T record{};
  json_record::Json root = json_record::ParseBounded(text);
  json_record::Read(root, record);
  return record;
}

}  // namespace orb
