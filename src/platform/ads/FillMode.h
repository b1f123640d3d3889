#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orb::ads {

/// How the local ad network answers loads.
struct FillMode {
  enum class Kind {
    /// Every load is filled after the load delay.
    Fill,
    /// Every load fails after the load delay with "No fill".
    Fail,
    /// No network is reachable: every load fails at once (the next drain) with "Network error".
    None,
    /// Each load is filled with `probability`, drawn when it is due from a generator of the
    /// network's own seeded with `seed`; the rest fail with "No fill".
    Random,
  };
  Kind kind = Kind::Fill;
  std::uint64_t seed = 0;
  double probability = 0.5;

  static FillMode Fill() { return {Kind::Fill}; }
  static FillMode Fail() { return {Kind::Fail}; }
  static FillMode None() { return {Kind::None}; }
  static FillMode Random(std::uint64_t seed, double probability) { return {Kind::Random, seed, probability}; }

  /// The mode for a command-line name, "fill", "fail", "none" or "random" (probability 0.5,
  /// seeded with `seed`); std::nullopt for any other name.
  static std::optional<FillMode> FromName(const std::string& name, std::uint64_t seed);
};

}  // namespace orb::ads
