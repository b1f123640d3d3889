#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "platform/render/Display.h"
#include "platform/ui/Slider.h"

namespace orb::ui_test {
namespace {

// Draws the overlay into a 540 x 960 offscreen frame (cleared black) and reads it back.
class UiDrawTest : public UiFixture {
 protected:
  void SetUp() override {
    display = Display::OpenOffscreen(540, 960);
    ASSERT_NE(display, nullptr);
  }
  void Draw() {
    display->DrawFrame(engine);
    ASSERT_TRUE(display->ReadPixels(0, 0, 540, 960, frame));
  }
  Rgba8 At(int x, int y) const {
    const std::uint8_t* p = &frame[(static_cast<size_t>(y) * 540 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static int Luma(Rgba8 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }
  static int Spread(Rgba8 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
  static bool Near(Rgba8 a, Rgba8 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  std::unique_ptr<Display> display;
  std::vector<std::uint8_t> frame;
};

TEST_F(UiDrawTest, RoundedCornersAreEmptyAndTheirEdgeIsAntiAliased) {
  // 400 x 200 pixels from (70, 380) with a 40 pixel corner radius.
  Image& face = Panel("face", {540, 960}, {800, 400});
  face.color = Color::FromHex("#3478F6");
  face.cornerRadius = 80;
  Draw();
  Rgba8 blue = Rgba8::From(face.color);
  EXPECT_TRUE(Near(At(270, 480), blue));
  EXPECT_TRUE(Near(At(72, 480), blue));    // the middle of the left edge is square
  EXPECT_TRUE(Near(At(72, 382), Rgba8{0, 0, 0, 255}));  // the corner is cut away
  EXPECT_TRUE(Near(At(110, 420), blue));   // the corner circle's centre
  // Along the arc some pixels are partly covered, as anti-aliasing gives.
  int partial = 0;
  for (int y = 380; y < 420; ++y)
    for (int x = 70; x < 110; ++x)
      if (int b = At(x, y).b; b > 30 && b < blue.b - 30) ++partial;
  EXPECT_GT(partial, 20);
}

TEST_F(UiDrawTest, ATextureIsStretchedOverTheImageAndTintedByItsColour) {
  // Left half red, right half white; the tint turns the white half green.
  auto texture = Texture::Make(2, 1, [](int x, int) { return x == 0 ? Color{1, 0, 0, 1} : Color{1, 1, 1, 1}; });
  texture->SetLinearFilter(false);
  Image& icon = Panel("icon", {540, 960}, {800, 400});  // pixels 70..470, 380..580
  icon.texture = texture;
  icon.color = Color{0, 1, 0, 1};
  icon.cornerRadius = 40;
  Draw();
  EXPECT_TRUE(Near(At(120, 480), Rgba8{0, 0, 0, 255}));  // red times green
  EXPECT_TRUE(Near(At(420, 480), Rgba8{0, 255, 0, 255}));
  icon.color = Color{1, 1, 1, 1};
  Draw();
  EXPECT_TRUE(Near(At(120, 480), Rgba8{255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(420, 480), Rgba8{255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(71, 381), Rgba8{0, 0, 0, 255}));  // its corners are rounded too
}

TEST_F(UiDrawTest, PressedButtonsAreDarkerAndSmallerAndDisabledOnesGreyAndHalfTransparent) {
  // Three 300 x 160 pixel buttons of one colour stacked down the screen.
  const Color green = Color::FromHex("#2FBF71");
  Button* buttons[3];
  const char* names[3] = {"normal", "pressed", "disabled"};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = &MakeButton(names[i], {540, 1500 - 500.f * i}, {600, 320});
    buttons[i]->image()->color = green;
  }
  buttons[2]->interactable = false;
  Press(Screen({540, 1000}));  // holds the middle one down
  ASSERT_TRUE(buttons[1]->pressed());
  Draw();

  // Centres, top-left origin: y = 960 - 0.5 * (1500, 1000, 500).
  Rgba8 normal = At(270, 210), pressed = At(270, 460), disabled = At(270, 710);
  EXPECT_TRUE(Near(normal, Rgba8::From(green)));
  EXPECT_LT(Luma(pressed), Luma(normal) * 0.9);
  EXPECT_GT(Luma(pressed), Luma(normal) * 0.7);
  EXPECT_LT(Spread(disabled), Spread(normal) / 3);  // grey
  EXPECT_LT(Luma(disabled), Luma(normal) * 0.75);   // half over black
  // The pressed face shrank: 4 pixels inside the normal edge is face for the normal button only.
  EXPECT_TRUE(Near(At(124, 210), normal));
  EXPECT_TRUE(Near(At(124, 460), Rgba8{0, 0, 0, 255}));
  Release(Screen({540, 1000}));
  Draw();
  EXPECT_TRUE(Near(At(270, 460), normal));
}

TEST_F(UiDrawTest, TextIsCrispInsideItsRectangleAndFadesWithItsAlpha) {
  GameObject& o = Element("label", {540, 960}, {1000, 200});
  Text& text = o.AddComponent<Text>();
  text.text = "Score 1234";
  text.fontSize = 80;
  text.bold = true;
  auto countLit = [&](int& full, int& outside) {
    full = outside = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) {
        int l = Luma(At(x, y));
        bool inside = x >= 20 && x < 520 && y >= 430 && y < 530;
        if (l > 250 && inside) ++full;
        if (l > 20 && !inside) ++outside;
      }
  };
  Draw();
  int full = 0, outside = 0;
  countLit(full, outside);
  EXPECT_GT(full, 400);  // solid glyph stems, not a blurred copy
  EXPECT_EQ(outside, 0);
  // Middle alignment: the ink is centred on the rectangle's middle line (y = 480) within 3 pixels.
  int top = 960, bottom = 0;
  for (int y = 430; y < 530; ++y)
    for (int x = 20; x < 520; ++x)
      if (Luma(At(x, y)) > 128) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR((top + bottom) / 2.0, 480, 3);

  text.color = Color{1, 1, 1, 0.25f};
  Draw();
  int brightest = 0;
  for (int y = 430; y < 530; ++y)
    for (int x = 20; x < 520; ++x) brightest = std::max(brightest, Luma(At(x, y)));
  EXPECT_NEAR(brightest, 64, 6);
}

TEST_F(UiDrawTest, ALaterCanvasDrawsOnTopUnlessItsSortingOrderIsLower) {
  Image& under = Panel("under", {540, 960}, {400, 400});
  under.color = Color{1, 0, 0, 1};
  GameObject& second = engine.CreateObject("second");
  Canvas& top = second.AddComponent<Canvas>();
  Image& over = Panel("over", {540, 960}, {400, 400}, &second);
  over.color = Color{0, 0, 1, 1};
  Draw();
  EXPECT_TRUE(Near(At(270, 480), Rgba8{0, 0, 255, 255}));
  top.sortingOrder = -1;
  Draw();
  EXPECT_TRUE(Near(At(270, 480), Rgba8{255, 0, 0, 255}));
  top.sortingOrder = 0;  // a tie again: the later canvas is back on top
  Draw();
  EXPECT_TRUE(Near(At(270, 480), Rgba8{0, 0, 255, 255}));
  second.SetActive(false);
  under.color = Color{0, 1, 0, 1};
  Draw();
  EXPECT_TRUE(Near(At(270, 480), Rgba8{0, 255, 0, 255}));
}

// A shadow falls where its offset puts it, strongest at the panel's edge and fading out over
// its blur; a gradient lights the top and darkens the bottom about the panel's own colour.
TEST_F(UiDrawTest, ShadowsFadeOutBelowTheirPanelAndGradientsShadeTopToBottom) {
  Image& backdrop = Panel("backdrop", {540, 960}, {1080, 1920});
  backdrop.color = Color{0.5f, 0.5f, 0.5f, 1};
  // 200 x 200 pixels from (170, 380); the shadow 20 pixels lower with a 20 pixel soft edge.
  Image& card = Panel("card", {540, 960}, {400, 400});
  card.color = Color{1, 1, 1, 1};
  card.shadowColor = Color{0, 0, 0, 0.6f};
  card.shadowOffset = {0, -40};
  card.shadowBlur = 40;
  Draw();
  const int grey = Luma(At(20, 480));
  EXPECT_NEAR(grey, 128, 3);
  EXPECT_EQ(Luma(At(270, 360)), grey) << "nothing above the panel";
  EXPECT_EQ(Luma(At(395, 480)), grey) << "nothing beside it";
  const int justBelow = Luma(At(270, 583)), further = Luma(At(270, 600)), past = Luma(At(270, 630));
  EXPECT_LT(justBelow, grey - 25);
  EXPECT_GT(further, justBelow);
  EXPECT_LT(further, grey);
  EXPECT_EQ(past, grey) << "the soft edge ends";
  EXPECT_TRUE(Near(At(270, 480), Rgba8{255, 255, 255, 255})) << "the panel covers its own shadow";

  card.color = Color{0.5f, 0.5f, 0.5f, 1};
  card.shadowColor = Color{0, 0, 0, 0};
  card.gradient = 0.4f;
  Draw();
  const int top = Luma(At(270, 382)), middle = Luma(At(270, 480)), bottom = Luma(At(270, 577));
  EXPECT_GT(top, middle + 15);
  EXPECT_LT(bottom, middle - 15);
  EXPECT_NEAR(middle, 128, 8);
}

// A slider's fill runs from the left edge to the value's share of the bar; the rest is track.
TEST_F(UiDrawTest, ASliderFillsItsValuesShareFromTheLeft) {
  // 400 x 30 pixels from (70, 465).
  Slider& bar = Element("bar", {540, 960}, {800, 60}).AddComponent<Slider>();
  bar.SetMaxValue(20);
  bar.backgroundColor = Color{0, 0, 1, 1};
  bar.fillColor = Color{1, 1, 0, 1};
  const Rgba8 track{0, 0, 255, 255}, fill{255, 255, 0, 255};
  for (float value : {12.f, 5.f, 20.f}) {
    SCOPED_TRACE(value);
    bar.SetValue(value);
    Draw();
    const int edge = 70 + static_cast<int>(400 * value / 20);
    EXPECT_TRUE(Near(At(75, 480), fill));
    EXPECT_TRUE(Near(At(edge - 6, 480), fill));
    if (edge < 470) {
      EXPECT_TRUE(Near(At(edge + 6, 480), track));
    }
    EXPECT_TRUE(Near(At(edge - 6, 440), Rgba8{0, 0, 0, 255})) << "nothing above the bar";
  }
}

}  // namespace
}  // namespace orb::ui_test
