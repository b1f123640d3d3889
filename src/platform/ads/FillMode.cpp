/*
 * Turns an exact, case-sensitive mode name into a FillMode; the seed matters only for "random".
 */
#include "platform/ads/FillMode.h"

namespace orb::ads {

std::optional<FillMode> FillMode::FromName(const std::string& name, std::uint64_t seed) {
  if (name == "fill") return Fill();
  if (name == "fail") return Fail();
  if (name == "none") return None();
  if (name == "random") return Random(seed, 0.5);
  return std::nullopt;
}

}  // namespace orb::ads
