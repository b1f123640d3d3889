#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screens/PlayScreenFormat.h"
#include "screens/UIManager.h"

namespace orb {
namespace {

struct RealCase {
  float value;
  const char* shortest;
  const char* oneDecimal;
};

// The meter readout's shortest form and the percentage's "0.0" pattern, side by side.
const RealCase kReals[] = {
    {0.f, "0", "0.0"},
    {37.5f, "37.5", "37.5"},
    {100.f, "100", "100.0"},
    {3.f, "3", "3.0"},
    {0.1f, "0.1", "0.1"},
    {0.25f, "0.25", "0.3"},      // a tie rounds away from zero
    {12.25f, "12.25", "12.3"},
    {7.15f, "7.15", "7.2"},      // rounded on the decimal text, not on the binary value below it
    {9.96f, "9.96", "10.0"},     // the carry grows the whole part
    {99.95f, "99.95", "100.0"},
    {9.94f, "9.94", "9.9"},
    {17.04f, "17.04", "17.0"},
    {0.05f, "0.05", "0.1"},
    {0.04f, "0.04", "0.0"},
    {0.001f, "0.001", "0.0"},
    {123.456f, "123.456", "123.5"},
    {1e7f, "10000000", "10000000.0"},
    {1.5e-5f, "0.000015", "0.0"},
    {-2.5f, "-2.5", "-2.5"},
    {-0.04f, "-0.04", "0.0"},
};

TEST(PlayScreenFormat, ShortestRealAndOneDecimalTable) {
  for (const RealCase& c : kReals) {
    EXPECT_EQ(ShortestReal(c.value), c.shortest) << c.value;
    EXPECT_EQ(OneDecimal(c.value), c.oneDecimal) << c.value;
  }
}

TEST(PlayScreenFormat, ShortestRealReadsBackExactly) {
  // Values that need many digits keep all of them, and no more.
  const float values[] = {1.f / 3, 0.1f + 0.2f, 16777216.f, 3.4028235e38f, 1.17549435e-38f, 62.83185f};
  for (float v : values) {
    std::string text = ShortestReal(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
  }
  EXPECT_EQ(ShortestReal(1.f / 3), "0.33333334");
}

TEST(PlayScreenFormat, PercentTextAndShareText) {
  EXPECT_EQ(UIManager::PercentText(7.f), "7.0%");
  EXPECT_EQ(UIManager::PercentText(89.96f), "90.0%");
  EXPECT_EQ(UIManager::ShareText("12.3%"), "In Orblify3D,I Beat 12.3% of players worldwide, beat me !");
}

struct BoundsCase {
  int score;
  float lower, upper;
};

const BoundsCase kBounds[] = {
    {0, 7, 12},        {1000, 7, 12},     {1001, 17, 20},  {3000, 17, 20},  {3001, 28, 36},
    {6000, 28, 36},    {6001, 40, 50},    {10000, 40, 50}, {10001, 70, 90}, {1000000, 70, 90},
};

TEST(PlayScreenFormat, PercentBoundsAtAndAroundEachThreshold) {
  for (const BoundsCase& c : kBounds) {
    UIManager::PercentBounds b = UIManager::PercentBoundsFor(c.score);
    EXPECT_EQ(b.lower, c.lower) << c.score;
    EXPECT_EQ(b.upper, c.upper) << c.score;
  }
}

}  // namespace
}  // namespace orb
