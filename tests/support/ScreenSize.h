// A window or screen size that parameterised layout tests run over, printed as "540x960" so the
// test names stay the same from run to run.
#pragma once

#include <ostream>
#include <string>

namespace orb::test {

struct ScreenSize {
  int width, height;
};

inline std::string Name(const ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << Name(s); }

}  // namespace orb::test
