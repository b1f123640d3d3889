/*
 * Parses hex colour text two digits at a time; a -1 from HexDigit makes FromHex reject the whole
 * string.
 */
#include "platform/render/Color.h"

namespace orb {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color Color::FromHex(std::string_view hex) {
  constexpr Color kBad{1, 0, 1, 1};
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return kBad;
  // Six digits leave the fourth entry at 1, opaque; a fourth pair "80" gives 128 / 255, about 0.5.
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return kBad;
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return {channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace orb
