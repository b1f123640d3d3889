#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "BoardFixture.h"
#include "content/PlayField.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "play/UtilsClass.h"
#include "support/ScreenSize.h"

namespace orb::testing {
namespace {

using GameState = GameManager::_gameState;

TEST(PlayFieldTest, WallsAndLineFollowTheCameraView) {
  BoardFixture board;
  board.Load(false);
  board.engine.SetScreenSize(540, 960);
  GameManager& gm = board.gm();
  EXPECT_EQ(gm.item_now_in_box.Count(), 0u);
  EXPECT_EQ(gm.score, 0);
  EXPECT_EQ(gm.GameState, GameState::PLAY);
  board.Frames(1);
  EXPECT_NEAR(gm.BoxLine, 3, 1e-5f);
  EXPECT_NEAR(gm.BoxLine_Obj->transform().position().y, 3, 1e-5f);
  auto* left = board.engine.Find("Wall_L_2D");
  auto* right = board.engine.Find("Wall_R_2D");
  auto* floor = board.engine.Find("Wall_D_2D");
  ASSERT_TRUE(left && right && floor);
  EXPECT_NEAR(left->transform().position().x, -2.8125f, 1e-4f);
  EXPECT_NEAR(left->transform().position().y, 5, 1e-4f);
  EXPECT_NEAR(left->transform().position().z, -10, 1e-4f);
  EXPECT_NEAR(right->transform().position().x, 2.8125f, 1e-4f);
  EXPECT_EQ(left->transform().localScale(), (Vec3{1, 10, 1}));
  EXPECT_EQ(floor->transform().position(), (Vec3{0, -5, 0}));
  EXPECT_EQ(floor->transform().localScale(), (Vec3{10, 1, 1}));
}

TEST(PlayFieldTest, ThreeDWallsStandAtTheDropPointsDepth) {
  BoardFixture board;
  board.Load(true);
  Vec3 p = board.gm().DropPoint()->position();
  board.gm().DropPoint()->SetPosition({p.x, p.y, 2});
  board.Frames(1);
  for (const char* name : {"Wall_L_3D", "Wall_R_3D", "Wall_D_3D"}) {
    GameObject* wall = board.engine.Find(name);
    ASSERT_TRUE(wall) << name;
    EXPECT_NEAR(wall->transform().position().z, 2, 1e-5f) << name;
  }
  EXPECT_NEAR(board.engine.Find("Wall_D_3D")->transform().position().x, 0, 1e-5f);
}

TEST(PlayFieldTest, ViewCornersOfTheOrthographicCamera) {
  Engine engine;
  engine.SetScreenSize(540, 960);
  GameObject& o = engine.CreateObject("cam");
  o.transform().SetPosition({0, 0, -10});
  Camera& cam = o.AddComponent<Camera>();
  cam.orthographicSize = 5;
  auto c = UtilsClass::GetCameraFovPositionByDistance_2D(cam);
  const Vec3 expected[4] = {{-2.8125f, 5, -10}, {2.8125f, 5, -10}, {-2.8125f, -5, -10}, {2.8125f, -5, -10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-5f) << i;
    EXPECT_NEAR(c[i].z, expected[i].z, 1e-5f) << i;
  }
}

struct LineCase {
  float pos, line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << "BoxLine_Pos " << c.pos; }

class BoxLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BoxLineTest, LineIsThatFractionOfTheViewBelowTheTop) {
  BoardFixture board;
  board.Load(false);
  board.gm().BoxLine_Pos = GetParam().pos;
  board.Frames(1);
  EXPECT_NEAR(board.gm().BoxLine, GetParam().line, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxLineTest,
                         ::testing::Values(LineCase{0.2f, 3}, LineCase{0.5f, 0}, LineCase{0, 5}, LineCase{1, -5}));

// ---------------------------------------------------------------- the same box on every screen

using Screen = test::ScreenSize;

// The tuned phone, two taller phones, two landscape windows, and two windows wider than 2:1.
const Screen kScreens[] = {{540, 960}, {390, 844}, {360, 800}, {1280, 720}, {1920, 1080}, {1100, 500}, {2400, 500}};

// What the game's rules read from the field, in world units: the box, the death line and the
// left and right edges that the drag limits test against.
struct FieldMeasure {
  float boxWidth, boxHeight, boxLine, leftLimit, rightLimit;
};

// The values of the tuned 540x960 screen.
constexpr FieldMeasure kTuned{5.625f, 10, 3, -2.8125f, 2.8125f};

class PlayFieldSizeTest : public ::testing::TestWithParam<std::tuple<Screen, bool>> {
 protected:
  void SetUp() override {
    screen = std::get<0>(GetParam());
    mode3D = std::get<1>(GetParam());
    board.engine.SetScreenSize(screen.width, screen.height);
    board.Load(mode3D);
    board.Frames(1);  // the walls are placed and the first item waits
  }
  GameObject& Wall(const char* side) {
    std::string name = std::string("Wall_") + side + (mode3D ? "_3D" : "_2D");
    GameObject* wall = board.engine.Find(name);
    EXPECT_NE(wall, nullptr) << name;
    return *wall;
  }
  float LeftFace() { return Wall("L").transform().position().x; }
  float RightFace() { return Wall("R").transform().position().x; }
  FieldMeasure Measure() {
    auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*Camera::main(board.engine));
    return {RightFace() - LeftFace(), Wall("L").transform().position().y - Wall("D").transform().position().y,
            board.gm().BoxLine, corners[0].x, corners[1].x};
  }
  // Top-left-origin window pixel of a world point.
  Vec2 ToWindow(Vec3 world) {
    Vec3 s = Camera::main(board.engine)->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(screen.height) - s.y};
  }
  void Pointer(PointerEvent::Phase phase, Vec2 at) {
    board.engine.System<InputSystem>().Queue({phase, at});
    board.Frames(1);
  }
  float DropX() { return board.gm().DropPoint()->position().x; }

  Screen screen{};
  bool mode3D = false;
  BoardFixture board;
};

TEST_P(PlayFieldSizeTest, BoxDeathLineAndDragLimitsAreThoseOfTheTunedScreen) {
  FieldMeasure m = Measure();
  EXPECT_NEAR(m.boxWidth, kTuned.boxWidth, 1e-4f);
  EXPECT_NEAR(m.boxHeight, kTuned.boxHeight, 1e-4f);
  EXPECT_NEAR(m.boxLine, kTuned.boxLine, 1e-4f);
  EXPECT_NEAR(m.leftLimit, kTuned.leftLimit, 1e-4f);
  EXPECT_NEAR(m.rightLimit, kTuned.rightLimit, 1e-4f);

  // On screen the field keeps the tuned shape, stands on the bottom edge, is centred across,
  // and is as large as the window allows: as wide as the window, or as tall as it, or reaching
  // the top bar, which never lies over it.
  const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  ViewRect px = Camera::main(board.engine)->pixelRect();
  EXPECT_NEAR(px.width / px.height, kPlayFieldAspect, 1e-4f);
  EXPECT_NEAR(px.y, 0, 1e-3f);
  EXPECT_NEAR(px.x * 2 + px.width, w, 1e-2f);
  EXPECT_GE(px.x, -1e-3f);
  ViewRect bar = TopBarRect(screen.width, screen.height);
  EXPECT_NEAR(bar.y + bar.height, h, 1e-2f) << "the bar along the top edge";
  EXPECT_TRUE(std::fabs(px.width - w) < 1e-2f || std::fabs(px.height - bar.y) < 1e-2f) << "smaller than it could be";
  EXPECT_LE(px.height, bar.y + 1e-2f) << "under the top bar";
  // The bar belongs to the column: centred on it, at least as wide as it.
  EXPECT_NEAR(bar.x + bar.width / 2, px.x + px.width / 2, 1e-2f);
  EXPECT_GE(bar.width, px.width - 1e-2f);
}

// Through the whole pointer path, as a finger: press on the box, drag slowly to the window's
// edge, back to the centre, then flick to the other edge; the orb follows the finger one for one
// (the pointer goes to world space through the play camera's view), never passes a wall, and
// stops at it. Released there, it lands on the floor inside the box.
TEST_P(PlayFieldSizeTest, ADragToEachSideStopsAtTheWall) {
  GameManager& gm = board.gm();
  const float pressY = static_cast<float>(screen.height) * 0.72f;
  for (float side : {1.f, -1.f}) {
    GameObject* item = gm.WaitingItem();
    ASSERT_NE(item, nullptr);
    const float e = item->GetComponent<BallItem>()->extend_X;
    const float left = LeftFace(), right = RightFace();
    const float reach = side > 0 ? right - e : left + e;
    auto insideWalls = [&] { return DropX() - e >= left - 1e-4f && DropX() + e <= right + 1e-4f; };

    Vec2 finger = ToWindow(gm.DropPoint()->position());
    finger.y = pressY;
    Pointer(PointerEvent::Phase::Down, finger);
    const float startX = finger.x + side * 12;  // past the drag threshold: the drag starts here
    const float edge = side > 0 ? static_cast<float>(screen.width) - 1 : 0;
    for (finger.x = startX; side * (edge - finger.x) >= 0; finger.x += side * 12) {
      Pointer(PointerEvent::Phase::Move, finger);
      ASSERT_TRUE(insideWalls()) << "at finger x " << finger.x;
      if (std::fabs(DropX()) < std::fabs(reach) - 0.2f) {
        EXPECT_NEAR(ToWindow(gm.DropPoint()->position()).x, finger.x - (startX - ToWindow({0, 0, 0}).x), 0.5f)
            << "the orb lags the finger at x " << finger.x;
      }
    }
    EXPECT_LE(side * (reach - DropX()), 0.15f + 1e-4f) << "held back by the limit short of the wall";
    // Back to the middle, then one flick far beyond the wall.
    Pointer(PointerEvent::Phase::Move, {ToWindow({0, 0, 0}).x, pressY});
    Pointer(PointerEvent::Phase::Move, {edge, pressY});
    EXPECT_NEAR(DropX(), reach, 1e-4f) << "a flick stops against the wall";
    Pointer(PointerEvent::Phase::Up, {edge, pressY});
    board.Frames(150);
    Vec3 p = item->transform().position();
    EXPECT_GE(p.x - e, left - 0.01f);
    EXPECT_LE(p.x + e, right + 0.01f);
    EXPECT_LT(p.y, Wall("D").transform().position().y + e + 0.05f) << "it rests on the floor";
    EXPECT_EQ(item->GetComponent<BallItem>()->state, BallItem::_State::StayBox);
  }
  EXPECT_EQ(gm.GameState, GameState::PLAY);
}

// A window turned or resized mid-game (full screen, a phone rotated): the view follows within a
// frame and the world the walls were placed for stays the same.
TEST(PlayFieldResizeTest, TheViewFollowsTheWindowAndTheBoxStays) {
  BoardFixture board;
  board.engine.SetScreenSize(540, 960);
  board.Load(false);
  board.Frames(1);
  Camera& camera = *Camera::main(board.engine);
  board.engine.SetScreenSize(1280, 720);
  board.Frames(1);
  ViewRect px = camera.pixelRect();
  const ViewRect bar = TopBarRect(1280, 720);
  EXPECT_NEAR(px.height, bar.y, 1e-2f) << "up to the top bar";
  EXPECT_NEAR(px.x, (1280 - bar.y * kPlayFieldAspect) / 2.f, 1e-2f);
  auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(camera);
  EXPECT_NEAR(corners[1].x, board.engine.Find("Wall_R_2D")->transform().position().x, 1e-4f);
  EXPECT_NEAR(corners[2].y, board.engine.Find("Wall_D_2D")->transform().position().y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayFieldSizeTest, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Bool()),
                         [](const auto& info) {
                           return Name(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_3D" : "_2D");
                         });

}  // namespace
}  // namespace orb::testing
