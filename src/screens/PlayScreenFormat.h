#pragma once
#include <string>

namespace orb {

// Number texts of the play screen, written the way a player reads them.

/// The shortest decimal text that reads back as exactly `v`, in plain positional form: 0,
/// 37.5, 100, 0.25 (never 37.500000 or 1e+02). NaN reads "NaN", infinities "Infinity".
std::string ShortestReal(float v);

/// `v` with one digit after the point and at least one before it (pattern "0.0"), rounded half
/// away from zero on its shortest decimal text, so 12.25 gives 12.3 and 9.96 gives 10.0.
std::string OneDecimal(float v);

}  // namespace orb
