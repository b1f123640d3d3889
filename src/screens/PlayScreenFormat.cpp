#include "screens/PlayScreenFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orb {
namespace {

// The shortest digits of a finite, non-zero |v| and its decimal exponent: |v| = 0.d1d2d3... x 10^exp.
struct Digits {
  std::string digits;
  int exp = 0;
};

Digits ShortestDigits(float magnitude) {
  char buf[48];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
    if (std::strtof(buf, nullptr) == magnitude) break;
  }
  // buf is "d.ddde[+-]XX" now; nine significant digits always read back, so the loop ends on one.
  Digits out;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  out.exp = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// Positional text of 0.digits x 10^exp with at least `minFraction` digits after the point.
std::string Positional(const Digits& d, size_t minFraction) {
  std::string whole, fraction;
  if (d.exp <= 0) {
    whole = "0";
    fraction.assign(static_cast<size_t>(-d.exp), '0');
    fraction += d.digits;
  } else {
    size_t e = static_cast<size_t>(d.exp);
    whole = d.digits.substr(0, std::min(e, d.digits.size()));
    if (whole.size() < e) whole.append(e - whole.size(), '0');
    if (d.digits.size() > e) fraction = d.digits.substr(e);
  }
  if (fraction.size() < minFraction) fraction.append(minFraction - fraction.size(), '0');
  return fraction.empty() ? whole : whole + "." + fraction;
}

}  // namespace

std::string ShortestReal(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return "0";
  std::string text = Positional(ShortestDigits(std::fabs(v)), 0);
  return v < 0 ? "-" + text : text;
}

std::string OneDecimal(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return "0.0";
  Digits d = ShortestDigits(std::fabs(v));
  // |v| x 10 has `keep` digits before its point: keep those and round on the next one.
  long keep = static_cast<long>(d.exp) + 1;
  std::string kept;
  if (keep > 0) {
    kept = d.digits.substr(0, std::min(static_cast<size_t>(keep), d.digits.size()));
    if (static_cast<long>(kept.size()) < keep) kept.append(static_cast<size_t>(keep) - kept.size(), '0');
  }
  bool roundUp = keep >= 0 && static_cast<size_t>(keep) < d.digits.size() && d.digits[static_cast<size_t>(keep)] >= '5';
  if (roundUp) {
    // Add one unit in the last kept place; a carry out of the first digit grows the number.
    size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  // kept is now |v| x 10 rounded to a whole number; write it back as tenths.
  std::string tenths = kept.empty() ? "0" : kept;
  size_t n = tenths.size();
  std::string text = n > 1 ? tenths.substr(0, n - 1) + "." + tenths.substr(n - 1) : "0." + tenths;
  bool zero = text == "0.0";
  return v < 0 && !zero ? "-" + text : text;
}

}  // namespace orb
