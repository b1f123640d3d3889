/*
 * Checks how anchors, pivots, insets and pixel shifts become screen rectangles, and how the canvas
 * picks its scale. The tests set a screen size and read back a rectangle or the scale. Authored
 * sizes are in reference units, where 1080 x 1920 is scale 1, so a 540 x 960 screen halves them.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace orb::ui_test {
namespace {

class LayoutTest : public UiFixture {};

void ExpectRect(const Rect& r, Rect e, const std::string& what) {
  EXPECT_FLOAT_EQ(r.x, e.x) << what;
  EXPECT_FLOAT_EQ(r.y, e.y) << what;
  EXPECT_FLOAT_EQ(r.width, e.width) << what;
  EXPECT_FLOAT_EQ(r.height, e.height) << what;
}

TEST_F(LayoutTest, AuthoredSizesScaleWithTheScreenAndAnchoredPositionStaysInPixels) {
  // Top-left origin rectangles at 540 x 960 (scale 0.5) and at 1080 x 1920 (scale 1).
  struct Case {
    const char* name;
    void (*author)(RectTransform&, float screenHeight);
    Rect at540, at1080;
  };
  const Case cases[] = {
      {"centred point anchor",
       [](RectTransform& rt, float) { rt.AnchorAt({0.5f, 0.5f}, {200, 100}); },
       {220, 455, 100, 50}, {440, 910, 200, 100}},
      {"top-left anchor, authored offset, pixel shift",
       [](RectTransform& rt, float) {
         rt.AnchorAt({0, 1}, {200, 100});
         // The offset scales but the anchored position does not: x is 40 * 0.5 + 10 = 30 on the
         // small screen and 40 + 10 = 50 on the large one.
         rt.offset = {40, -60};
         rt.anchoredPosition = {10, -20};  // pixels, y up
       },
       {30, 50, 100, 50}, {50, 80, 200, 100}},
      {"lower half moved just off screen by the curtain's pixel offset",
       [](RectTransform& rt, float h) {
         rt.StretchBetween({0, 0}, {1, 0.5f});
         // Half the screen plus one pixel: on a 960 high screen the top edge goes from 480 down by
         // 481 to 961. The shift is in pixels, so it needs the current height.
         rt.anchoredPosition = {0, -(h * 0.5f + 1)};
       },
       {0, 961, 540, 480}, {0, 1921, 1080, 960}},
      {"stretched with insets left 20, bottom 40, right 60, top 80",
       [](RectTransform& rt, float) { rt.StretchBetween({0, 0}, {1, 1}, 20, 40, 60, 80); },
       {10, 40, 500, 900}, {20, 80, 1000, 1800}},
      {"pivot at the right edge",
       [](RectTransform& rt, float) {
         rt.AnchorAt({1, 0.5f}, {300, 100});
         rt.pivot = {1, 0.5f};
       },
       {390, 455, 150, 50}, {780, 910, 300, 100}},
  };
  for (const Case& c : cases) {
    GameObject& o = engine.CreateObject(c.name, &canvasObject->transform());
    auto& rt = o.AddComponent<RectTransform>();
    for (int big = 0; big < 2; ++big) {
      engine.SetScreenSize(big ? 1080 : 540, big ? 1920 : 960);
      // Authored again at each size, because the curtain case derives its shift from the screen
      // height.
      c.author(rt, static_cast<float>(engine.screenHeight()));
      ExpectRect(rt.ScreenRect(), big ? c.at1080 : c.at540, std::string(c.name) + (big ? " @1080" : " @540"));
    }
    engine.Destroy(o);
  }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentAndPlainObjectsPassTheParentsRectOn) {
  GameObject& parent = engine.CreateObject("parent", &canvasObject->transform());
  parent.AddComponent<RectTransform>().AnchorAt({0.5f, 0.5f}, {200, 100});
  GameObject& group = engine.CreateObject("group", &parent.transform());  // no RectTransform
  GameObject& child = engine.CreateObject("child", &group.transform());
  auto& rt = child.AddComponent<RectTransform>();
  rt.AnchorAt({1, 0}, {50, 50});  // the parent's bottom-right corner, pivot there too

  // The parent covers 100 x 50 pixels from (220, 455), so its corner is (320, 505) and a 25 pixel
  // square ending there starts at (295, 480).
  ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), {295, 480, 25, 25}, "540");
  engine.SetScreenSize(1080, 1920);
  ExpectRect(rt.ScreenRect(), {590, 960, 50, 50}, "1080");
}

TEST_F(LayoutTest, TheCanvasScaleFollowsTheNarrowerSideOfTheReferenceScreen) {
  struct Case {
    int w, h;
    float scale;
  };
  // The expected scale is the smaller of w / 1080 and h / 1920: 1080 x 1080 gives min(1, 0.5625).
  for (Case c : {Case{540, 960, 0.5f}, Case{1080, 1920, 1}, Case{1080, 1080, 0.5625f}, Case{540, 1920, 0.5f}}) {
    engine.SetScreenSize(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(canvas->pixelWidth(), c.w);
    EXPECT_EQ(canvas->pixelHeight(), c.h);
  }
}

}  // namespace
}  // namespace orb::ui_test
