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
  second.SetActive(false);
  under.color = Color{0, 1, 0, 1};
  Draw();
  EXPECT_TRUE(Near(At(270, 480), Rgba8{0, 255, 0, 255}));
}

// A sample menu for looking at: a backdrop, a card, three buttons (one pressed, one disabled),
// a meter and labels. Written to the test temp folder as ui_sample_menu.png.
TEST_F(UiDrawTest, SampleMenuScreenshot) {
  Image& backdrop = Element("backdrop", {540, 960}, {1080, 1920}).AddComponent<Image>();
  backdrop.color = Color::FromHex("#242A56");
  backdrop.gradient = 0.5f;

  auto label = [&](GameObject& parent, const std::string& name, Vec2 centre, Vec2 size, const std::string& s,
                   float fontSize, bool bold, Color color) -> Text& {
    Text& t = Element(name, centre, size, &parent).AddComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = color;
    return t;
  };
  Text& title = label(*canvasObject, "title", {540, 1640}, {1000, 200}, "Orblify3D", 150, true, Color{1, 1, 1, 1});
  title.shadowColor = Color{0, 0, 0, 0.35f};
  title.shadowOffset = {0, -8};
  label(*canvasObject, "best", {540, 1470}, {1000, 90}, "BestScore:  1234", 54, false,
        Color::FromHex("#C9CFF5"));

  Image& card = Panel("card", {540, 860}, {860, 1000});
  card.color = Color::FromHex("#FFFFFF");
  card.cornerRadius = 64;
  card.shadowColor = Color{0, 0, 0, 0.45f};
  card.shadowOffset = {0, -18};
  card.shadowBlur = 60;
  GameObject& cardObject = card.gameObject();

  struct Row {
    const char* name;
    const char* text;
    const char* colour;
    float y;
  };
  const Row rows[] = {{"button_Start", "Play", "#2FBF71", 1180},
                        {"button_Sound", "Sound On", "#3478F6", 980},
                        {"button_Quit", "Quit", "#FF5A5F", 780}};
  Button* made[3];
  for (int i = 0; i < 3; ++i) {
    Button& b = MakeButton(rows[i].name, {430, rows[i].y - 360}, {640, 150}, &cardObject);
    Image& face = *b.image();
    face.color = Color::FromHex(rows[i].colour);
    face.cornerRadius = 75;
    face.gradient = 0.12f;
    face.shadowColor = Color{0, 0, 0, 0.25f};
    face.shadowOffset = {0, -8};
    face.shadowBlur = 24;
    label(b.gameObject(), "label", {320, 75}, {640, 150}, rows[i].text, 58, true, Color{1, 1, 1, 1});
    made[i] = &b;
  }
  made[2]->interactable = false;

  label(cardObject, "meterLabel", {430, 230}, {640, 70}, "Bomb  12/20", 44, true, Color::FromHex("#5B6288"));
  Slider& meter = Element("Skill_Slider", {430, 140}, {640, 40}, &cardObject).AddComponent<Slider>();
  meter.SetMaxValue(20);
  meter.SetValue(12);
  meter.backgroundColor = Color::FromHex("#E4E7F5");
  meter.showHandle = true;
  meter.handleColor = Color::FromHex("#FFFFFF");

  Text& hint = label(*canvasObject, "hint", {540, 200}, {900, 80}, "Drag to aim, lift to drop", 44, false,
                     Color{1, 1, 1, 0.7f});
  (void)hint;

  Press(*engine.System<UiSystem>().CenterOf("button_Sound"));
  ASSERT_TRUE(made[1]->pressed());
  Draw();
  std::string path = ::testing::TempDir() + "ui_sample_menu.png";
  ASSERT_TRUE(display->SaveScreenshot(path));
  std::printf("sample menu: %s\n", path.c_str());
  // The card (pixels 55..485 across, 280..780 down) is white where nothing is drawn on it, and
  // its shadow darkens the backdrop just below it compared with the same row beside it.
  EXPECT_TRUE(Near(At(70, 500), Rgba8{255, 255, 255, 255}));
  EXPECT_LT(Luma(At(270, 786)), Luma(At(10, 786)) - 6);
}

}  // namespace
}  // namespace orb::ui_test
