#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Slider.h"

namespace orb::ui_test {
namespace {

class SliderTest : public UiFixture {
 protected:
  // 800 x 60 reference units centred on the screen: pixels 70..470 across, y 465..495.
  Slider& MakeSlider(float min, float max, bool whole) {
    Slider& s = Element("slider", {540, 960}, {800, 60}).AddComponent<Slider>();
    s.SetMaxValue(max);
    s.SetMinValue(min);
    s.SetWholeNumbers(whole);
    s.onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    return s;
  }
  std::vector<float> changes;
};

TEST_F(SliderTest, SetValueKeepsTheValueInRangeAndRoundsWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float input, expected;
  };
  const Case cases[] = {
      {0, 100, false, 37.5f, 37.5f}, {0, 100, false, 150, 100}, {0, 100, false, -3, 0},
      {0, 100, true, 37.4f, 37},     {0, 100, true, 37.5f, 38}, {0, 100, true, 99.7f, 100},
      {10, 20, true, 5, 10},         {-5, 5, false, -7, -5},    {0, 10.5f, true, 10.4f, 10},
      {0, 10.5f, true, 10.6f, 10.5f},  // rounding never leaves the range
  };
  for (const Case& c : cases) {
    Slider& s = MakeSlider(c.min, c.max, c.whole);
    s.SetValue(c.input);
    EXPECT_FLOAT_EQ(s.value(), c.expected) << c.min << ".." << c.max << " " << c.input;
    engine.Destroy(s.gameObject());
  }
}

TEST_F(SliderTest, EveryChangeByCodeNotifiesOnceAndNoChangeNotifiesNothing) {
  Slider& s = MakeSlider(0, 10, false);
  changes.clear();
  s.SetValue(4);
  s.SetValue(4);    // unchanged
  s.SetValue(12);   // clamped to 10
  s.SetValue(11);   // still 10
  s.SetValueWithoutNotify(3);
  s.SetValue(3);    // already 3
  s.SetMaxValue(2); // the value moves down with the range
  s.SetMaxValue(5); // it stays
  s.SetWholeNumbers(true);  // 2 is whole already
  EXPECT_EQ(changes, (std::vector<float>{4, 10, 2}));
  EXPECT_FLOAT_EQ(s.value(), 2);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.4f);
}

TEST_F(SliderTest, TheBombMeterFillsToItsMaximumAndNotifiesOnlyUntilThen) {
  // Merges add scores to the meter; once full, more adds change nothing.
  Slider& meter = MakeSlider(0, 20, false);
  meter.interactable = false;
  for (int score : {6, 10, 15, 21}) meter.SetValue(meter.value() + static_cast<float>(score));
  EXPECT_EQ(changes, (std::vector<float>{6, 16, 20}));
  meter.SetValue(meter.minValue());
  EXPECT_EQ(changes.back(), 0);
}

TEST_F(SliderTest, ThePointerSetsTheValueWhileInteractableAndNotifiesEachChange) {
  Slider& s = MakeSlider(0, 100, true);
  changes.clear();
  Press({170, 480});  // a quarter across
  Move({270, 480});   // a drag to the middle
  Move({270, 470});   // vertical only: same value, no notification
  Move({900, 480});   // past the end: clamped
  Release({900, 480});
  EXPECT_EQ(changes, (std::vector<float>{25, 50, 100}));

  s.interactable = false;
  Press({170, 480});
  Move({300, 480});
  Release({300, 480});
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_FLOAT_EQ(s.value(), 100);
}

TEST_F(SliderTest, ClicksOnASliderBubbleToItsParent) {
  GameObject& parent = Element("row", {540, 960}, {1080, 200});
  parent.AddComponent<Recorder>("row", &log, std::vector<PointerEventKind>{PointerEventKind::Click});
  Slider& s = Element("slider", {540, 100}, {800, 60}, &parent).AddComponent<Slider>();
  Tap({270, 480});
  EXPECT_EQ(log, (std::vector<std::string>{"row.click"}));
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
}

}  // namespace
}  // namespace orb::ui_test
