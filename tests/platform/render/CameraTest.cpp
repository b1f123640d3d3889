/*
 * Checks how an orthographic camera maps world points to screen pixels and back, how its aspect
 * and viewport follow or override the screen size, and which camera is picked as the main one. The
 * tests build their cameras in the fixture's engine, which googletest makes anew for each test.
 * Expected numbers follow from the camera's size, which is half the view's height in world units.
 * Screen points start at the bottom left and carry the depth in front of the camera as z, so the
 * mapping can be undone.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"

namespace orb {
namespace {

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  // Each call adds a further camera and leaves the earlier ones in place. The tag is a parameter
  // because the choice of the main camera depends on it.
  Camera& MakeCamera(Vec3 position, Quat rotation = Quat::Identity(), const std::string& tag = "MainCamera") {
    GameObject& o = engine.CreateObject("camera");
    o.SetTag(tag);
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
    return o.AddComponent<Camera>();
  }
  void SetUp() override { engine.SetScreenSize(540, 960); }
  Engine engine;
};

// The play field's corners: size 5 at (0, 0, -10) on a 540x960 screen spans x = +-2.8125.
TEST_F(CameraTest, ViewCornersLandOnTheScreenCornersWithTheOriginBottomLeft) {
  Camera& cam = MakeCamera({0, 0, -10});
  EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{-2.8125f, 5, 0}, {0, 960, 10}},      // top-left
      {{2.8125f, 5, 0}, {540, 960, 10}},     // top-right
      {{-2.8125f, -5, 0}, {0, 0, 10}},       // bottom-left
      {{2.8125f, -5, 0}, {540, 0, 10}},      // bottom-right
      {{0, 0, 0}, {270, 480, 10}},           // centre
      {{0, 3, 2}, {270, 480 + 3 * 96, 12}},  // 96 pixels per unit, depth grows with z
  };
  // Screen z is the distance in front of the camera at z -10: world z 0 gives 10 and z 2 gives 12.
  // With it the way back yields the full world point.
  for (const Case& c : cases) {
    ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
    ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
  }
  EXPECT_EQ(cam.pixelWidth(), 540);
  EXPECT_EQ(cam.pixelHeight(), 960);
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTripsForMovedAndTurnedCameras) {
  struct Case {
    Vec3 position;
    Quat rotation;
    float size;
  } cases[] = {
      {{0, 0, -10}, Quat::Identity(), 5},
      {{1.5f, -2, -4}, Quat::Identity(), 3},
      {{0, 0, -10}, Quat::Euler(0, 0, 90), 5},
      {{2, 1, -6}, Quat::Euler(10, 20, 30), 7.5f},
  };
  Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-2.5f, 4.2f, 0}, {3, -1, -2}};
  for (const Case& c : cases) {
    Camera& cam = MakeCamera(c.position, c.rotation);
    cam.orthographicSize = c.size;
    // Points outside the view must come back too: for the camera at (1.5, -2) with size 3, the
    // point (1, 2, 3) lies 4 above the centre.
    for (Vec3 p : points) ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
    // Screen x grows along the camera's right, y along its up.
    Vec3 centre = cam.WorldToScreenPoint(c.position);
    Vec3 right = cam.WorldToScreenPoint(c.position + cam.transform().right());
    Vec3 up = cam.WorldToScreenPoint(c.position + cam.transform().up());
    EXPECT_GT(right.x, centre.x);
    EXPECT_NEAR(right.y, centre.y, 1e-3);
    EXPECT_GT(up.y, centre.y);
    EXPECT_NEAR(up.x, centre.x, 1e-3);
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilSetExplicitly) {
  Camera& cam = MakeCamera({0, 0, -10});
  engine.SetScreenSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.f);
  // Half the height is 5 and the aspect 2, so the right edge is at x 10; depth 10 from z -10 gives
  // z 0.
  ExpectNear(cam.ScreenToWorldPoint({1000, 500, 10}), {10, 5, 0});
  cam.SetAspect(1.f);
  engine.SetScreenSize(540, 960);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.f);
  ExpectNear(cam.ScreenToWorldPoint({540, 960, 10}), {5, 5, 0});
  cam.ResetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
}

// A 9:16 column in the middle of a 1280x720 target: the view's corners land on the column's,
// the aspect is the column's, and the world layer maps through the column with square pixels.
TEST_F(CameraTest, ViewportPlacesTheViewOnPartOfTheTarget) {
  engine.SetScreenSize(1280, 720);
  Camera& cam = MakeCamera({0, 0, -10});
  const float columnX = (1280 - 405) / 2.f;
  // Fractions of the target, 437.5 / 1280 and 405 / 1280. The aspect is then 405 / 720 = 0.5625,
  // and 720 pixels over 10 units give 72 pixels per unit.
  cam.viewport = {columnX / 1280, 0, 405.f / 1280, 1};
  EXPECT_NEAR(cam.aspect(), 0.5625f, 1e-6f);
  ViewRect px = cam.pixelRect();
  EXPECT_NEAR(px.x, columnX, 1e-3f);
  EXPECT_NEAR(px.width, 405, 1e-3f);
  EXPECT_NEAR(px.height, 720, 1e-3f);
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{-2.8125f, 5, 0}, {columnX, 720, 10}},
      {{2.8125f, -5, 0}, {columnX + 405, 0, 10}},
      {{0, 0, 0}, {640, 360, 10}},
      {{-4, 1, 0}, {640 - 4 * 72, 360 + 72, 10}},  // beyond the view, on the same scale
  };
  for (const Case& c : cases) {
    ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
    ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
  }
  ViewProjection view = ViewProjection::From(cam);
  EXPECT_NEAR(view.pixelsPerUnitX, 72, 1e-3f);
  EXPECT_NEAR(view.pixelsPerUnitY, 72, 1e-3f);
  // ToPixels counts y from the top, so the corner that WorldToScreenPoint puts at 720 is at 0
  // here.
  Vec2 topLeft = view.ToPixels({-2.8125f, 5, 0});
  EXPECT_NEAR(topLeft.x, columnX, 1e-3f);
  EXPECT_NEAR(topLeft.y, 0, 1e-3f);

  // A view standing at the bottom of a tall target.
  engine.SetScreenSize(390, 844);
  // The view is 390 / 0.5625 = 693.3 pixels high, 0.8215 of the target, and stands at the bottom
  // because viewport y counts upwards.
  cam.viewport = {0, 0, 1, (390 / 0.5625f) / 844};
  ExpectNear(cam.WorldToScreenPoint({2.8125f, 5, 0}), {390, 390 / 0.5625f, 10});
  EXPECT_NEAR(ViewProjection::From(cam).ToPixels({0, -5, 0}).y, 844, 1e-3f);
}

TEST_F(CameraTest, MainPrefersTheTaggedAliveActiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& plain = MakeCamera({0, 0, -10}, Quat::Identity(), "Untagged");
  EXPECT_EQ(Camera::main(), &plain);
  Camera& tagged = MakeCamera({0, 0, -10});
  Camera& secondTagged = MakeCamera({0, 0, -10});
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &secondTagged);
  engine.Destroy(secondTagged.gameObject());
  EXPECT_EQ(Camera::main(), &plain);  // marked at once, before the end of the frame
  // Carries out the destruction; the answer must stay what it was while that was pending.
  engine.Frame(1.f / 60);
  EXPECT_EQ(Camera::main(engine), &plain);
  tagged.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(engine), &tagged);
}

}  // namespace
}  // namespace orb
