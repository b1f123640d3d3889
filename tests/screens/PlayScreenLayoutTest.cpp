#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "PlayScreenFixture.h"
#include "content/PlayField.h"
#include "platform/os/Toast.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "play/UtilsClass.h"
#include "support/ScreenSize.h"

namespace orb::screens_test {
namespace {

using Screen = test::ScreenSize;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The play screen over the board at a phone's and a landscape window's size: wherever the
// player aims, the orb waiting at the drop point is on screen and no widget lies over it.
class PlayScreenLayoutTest : public PlayScreenFixture, public ::testing::WithParamInterface<std::tuple<Screen, bool>> {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    screenWidth = std::get<0>(GetParam()).width;
    screenHeight = std::get<0>(GetParam()).height;
    content.mode3D = std::get<1>(GetParam());
    Load();
    // The bomb ready, so its glow is shown too.
    ui().Skill_Slider->SetValue(ui().Skill_Slider->maxValue());
    Step();
  }

  // Every overlay element that draws something now, with its name.
  std::vector<std::pair<std::string, Rect>> VisibleWidgets() {
    std::vector<std::pair<std::string, Rect>> out;
    for (GameObject* o : engine->System<UiSystem>().Elements()) {
      if (!o->activeInHierarchy() || !o->GetComponent<Graphic>()) continue;
      if (auto* image = o->GetComponent<Image>(); image && image->color.a <= 0 && !image->texture) continue;
      if (auto* text = o->GetComponent<Text>(); text && (text->text.empty() || text->color.a <= 0)) continue;
      auto* rect = o->GetComponent<RectTransform>();
      if (!rect) continue;
      Rect r = rect->ScreenRect();
      if (r.width > 0 && r.height > 0) out.emplace_back(o->name(), r);
    }
    return out;
  }

  // The window rectangle (top-left origin) of an orb drawn `halfSize` world units about `centre`.
  Rect OrbRect(Vec3 centre, float halfSize) {
    Camera* camera = Camera::main(*engine);
    Vec3 a = camera->WorldToScreenPoint(centre - Vec3{halfSize, halfSize, 0});
    Vec3 b = camera->WorldToScreenPoint(centre + Vec3{halfSize, halfSize, 0});
    auto h = static_cast<float>(screenHeight);
    return {a.x, h - b.y, b.x - a.x, b.y - a.y};
  }

  // Half the size an item is drawn at: its sprite's quad in 2D (the orb painted inside it, a
  // pixel of clear margin around it, is as wide as its circle), its sphere in 3D.
  struct Drawn {
    float quad, orb;
  };
  static Drawn DrawnHalfSize(const GameObject& item) {
    float scale = item.transform().lossyScale().x;
    if (auto* sprite = item.GetComponentInChildren<SpriteRenderer>())
      return {sprite->size.x * scale / 2, item.GetComponent<BallItem>()->extend_X};
    if (auto* sphere = item.GetComponentInChildren<SphereModel>()) return {sphere->radius * scale, sphere->radius * scale};
    return {0, 0};
  }

  // The failures of one orb at `centre`, empty when the orb is on screen and nothing of any
  // widget lies over the quad it is drawn on.
  std::string Covered(Vec3 centre, Drawn size, const std::vector<std::pair<std::string, Rect>>& widgets) {
    const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    std::string out;
    if (!Inside(OrbRect(centre, size.orb), screen)) out += " off screen;";
    Rect quad = OrbRect(centre, size.quad);
    for (const auto& [name, r] : widgets)
      if (Overlap(quad, r)) out += " under " + name + ";";
    return out;
  }
};

TEST_P(PlayScreenLayoutTest, TheWaitingOrbIsNeverUnderAWidget) {
  auto widgets = VisibleWidgets();
  auto has = [&](const std::string& name) {
    return std::any_of(widgets.begin(), widgets.end(), [&](const auto& w) { return w.first == name; });
  };
  for (const char* name : {"ScoreChip", "Score_Text", "button_Setting", "Skill_BoomButton", "button_Glow", "Skill_Slider"})
    ASSERT_TRUE(has(name)) << name << " is not among the visible widgets";

  // The real waiting orb, dragged through the pointer path across the whole box and back.
  GameManager& manager = gm();
  GameObject* waiting = manager.WaitingItem();
  ASSERT_NE(waiting, nullptr);
  const Drawn half = DrawnHalfSize(*waiting);
  ASSERT_GT(half.orb, 0);
  auto& input = engine->System<InputSystem>();
  const float w = static_cast<float>(screenWidth), y = static_cast<float>(screenHeight) * 0.72f;
  Vec2 finger{w / 2, y};
  input.Queue({PointerEvent::Phase::Down, finger});
  Step();
  int positions = 0;
  for (float target : {w - 1, 0.f, w / 2}) {
    while (std::fabs(finger.x - target) > 0.5f) {
      finger.x += std::clamp(target - finger.x, -3.f, 3.f);
      input.Queue({PointerEvent::Phase::Move, finger});
      Step();
      ASSERT_EQ(manager.WaitingItem(), waiting);
      std::string covered = Covered(waiting->transform().position(), half, widgets);
      EXPECT_TRUE(covered.empty()) << "orb at x " << waiting->transform().position().x << ":" << covered;
      ++positions;
    }
  }
  EXPECT_GT(positions, 100);
  EXPECT_LT(manager.DropPoint()->position().x, 0.1f);

  // Every level that can wait there, at every aim position its size allows (a pixel apart).
  const float drop = manager.DropPoint()->position().y;
  auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*Camera::main(*engine));
  const float pixel = (corners[1].x - corners[0].x) / Camera::main(*engine)->pixelRect().width;
  for (int level = 0; level < manager.RandomItem_IndexMAX; ++level) {
    const PrefabRef& templ = content.mode3D ? manager.items_3D[0].Item[static_cast<size_t>(level)]
                                            : manager.item_body_2D[static_cast<size_t>(level)];
    GameObject& probe = engine->Instantiate(*templ, {0, drop, 0}, Quat::Identity());
    const float e = probe.GetComponent<BallItem>()->extend_X;
    const Drawn size = DrawnHalfSize(probe);
    engine->Destroy(probe);
    for (float x = corners[0].x + e; x <= corners[1].x - e; x += pixel) {
      std::string covered = Covered({x, drop, 0}, size, widgets);
      ASSERT_TRUE(covered.empty()) << "level " << level << " at x " << x << ":" << covered;
    }
  }
}

const Screen kScreens[] = {{540, 960}, {1080, 1920}, {1280, 720}, {390, 844}, {1920, 1080}, {1100, 500}};

INSTANTIATE_TEST_SUITE_P(Screens, PlayScreenLayoutTest, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Bool()),
                         [](const auto& info) {
                           return Name(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_3D" : "_2D");
                         });

// The top bar belongs to the play field's column: along the window's top, centred on the
// column and as wide as it (wider only where its text would otherwise be under 11 px), with the
// score chip at its left end and the pause button at its right end. Every text of the bar is at
// least 11 px high, and every text of the menus at least 9.5 px, in every window of the allowed
// sizes.
class TopBarLayoutTest : public PlayScreenFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  // Pixels of a text's font: its authored size times its canvas's scale.
  static float TextPixels(const Text& text) {
    for (const Transform* t = &text.transform(); t; t = t->parent())
      if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return text.fontSize * canvas->scaleFactor();
    return text.fontSize;
  }
  static bool Under(const GameObject& o, const char* ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
      if (t->gameObject().name() == ancestor) return true;
    return false;
  }
};

TEST_P(TopBarLayoutTest, TheBarSitsOnTheColumnAndEveryTextStaysReadable) {
  screenWidth = GetParam().width;
  screenHeight = GetParam().height;
  Load();
  const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const ViewRect field = Camera::main(*engine)->pixelRect();
  const ViewRect bar = TopBarRect(screenWidth, screenHeight);
  const Rect barRect{bar.x, h - bar.y - bar.height, bar.width, bar.height};  // top-left origin
  EXPECT_NEAR(bar.x + bar.width / 2, field.x + field.width / 2, 0.5f);
  EXPECT_GE(bar.width, field.width - 0.5f);
  EXPECT_LE(bar.width, w + 0.01f);
  auto rectOf = [&](const char* name) {
    GameObject* o = engine->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
  };
  for (const char* name : {"ScoreChip", "button_Setting", "Skill_BoomButton", "Skill_Slider"})
    EXPECT_TRUE(Inside(rectOf(name), barRect)) << name;
  const float margin = 0.1f * bar.width;
  EXPECT_LT(rectOf("ScoreChip").x - bar.x, margin) << "the chip at the bar's left end";
  const Rect pause = rectOf("button_Setting");
  EXPECT_LT(bar.x + bar.width - (pause.x + pause.width), margin) << "the pause button at its right end";
  if (bar.width <= field.width + 0.5f) {
    EXPECT_GE(barRect.x, field.x - 0.5f);
  }

  // Every text, the menus' shown one after the other.
  for (const char* menu : {"SettingMenu", "WatchAds_Menu", "endMenu"}) engine->Find(menu)->SetActive(true);
  Step();
  float barSmallest = 1e9f, menuSmallest = 1e9f;
  for (GameObject* o : engine->System<UiSystem>().Elements()) {
    auto* text = o->GetComponent<Text>();
    if (!text || text->text.empty() || !o->activeInHierarchy()) continue;
    float& smallest = Under(*o, "TopBar") ? barSmallest : menuSmallest;
    smallest = std::min(smallest, TextPixels(*text));
  }
  EXPECT_GE(barSmallest, kMinTextPixels - 0.01f);
  EXPECT_GE(menuSmallest, 9.5f);
  RecordProperty("smallest_bar_text_px", std::to_string(barSmallest));
  RecordProperty("smallest_menu_text_px", std::to_string(menuSmallest));
  std::cout << Name(GetParam()) << ": smallest text " << barSmallest << " px in the bar, " << menuSmallest
            << " px in the menus\n";
}

const Screen kAllowedScreens[] = {{540, 960}, {390, 844}, {360, 640}, {1280, 720}, {1920, 1080}, {2400, 500}, {360, 500}};

INSTANTIATE_TEST_SUITE_P(Screens, TopBarLayoutTest, ::testing::ValuesIn(kAllowedScreens),
                         [](const auto& info) { return Name(info.param); });

// A phone whose notch, rounded corners or gesture bar cover the screen's edges: the top bar and
// the play field keep inside the safe area, while a menu's shade still covers the whole screen.
struct NotchedScreen {
  Screen screen;
  ScreenInsets safe;
};

class SafeAreaLayoutTest : public PlayScreenFixture, public ::testing::WithParamInterface<NotchedScreen> {};

TEST_P(SafeAreaLayoutTest, TheTopBarAndTheFieldKeepInsideTheSafeArea) {
  screenWidth = GetParam().screen.width;
  screenHeight = GetParam().screen.height;
  safeArea = GetParam().safe;
  Load();
  const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // A hundredth of a pixel of slack for the float sums.
  const Rect safe{safeArea.left * w - 0.01f, safeArea.top * h - 0.01f, w * (1 - safeArea.left - safeArea.right) + 0.02f,
                  h * (1 - safeArea.top - safeArea.bottom) + 0.02f};
  auto rectOf = [&](const char* name) {
    GameObject* o = engine->Find(name);
    EXPECT_TRUE(o && o->activeInHierarchy()) << name;
    return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
  };
  for (const char* name : {"ScoreChip", "button_Setting", "Skill_BoomButton", "Skill_Slider", "Skill_Num_Text"}) {
    Rect r = rectOf(name);
    EXPECT_TRUE(Inside(r, safe)) << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  // The field (the camera's pixels, bottom-left origin) stands on the safe area's bottom edge.
  ViewRect px = Camera::main(*engine)->pixelRect();
  const Rect field{px.x, h - px.y - px.height, px.width, px.height};
  EXPECT_TRUE(Inside(field, safe)) << "field at " << field.x << "," << field.y << " " << field.width << "x" << field.height;
  EXPECT_NEAR(field.y + field.height, safe.y + safe.height, 1);
  EXPECT_FALSE(Overlap(field, rectOf("ScoreChip")));
  EXPECT_FALSE(Overlap(field, rectOf("button_Setting")));

  Press("button_Setting");
  Rect shade = rectOf("SettingMenu");
  EXPECT_NEAR(shade.x, 0, 0.5f);
  EXPECT_NEAR(shade.y, 0, 0.5f);
  EXPECT_NEAR(shade.width, w, 0.5f);
  EXPECT_NEAR(shade.height, h, 0.5f);
}

// The safe area can change while the game runs (the page measures it again after a resize):
// the bar follows within a frame.
class SafeAreaChangeTest : public PlayScreenFixture {};

TEST_F(SafeAreaChangeTest, TheTopBarFollowsTheSafeAreaWhenItChanges) {
  screenWidth = 390;
  screenHeight = 844;
  Load();
  GameObject* pause = engine->Find("button_Setting");
  ASSERT_NE(pause, nullptr);
  const Rect before = pause->GetComponent<RectTransform>()->ScreenRect();
  engine->SetSafeArea({0, 47.f / 844, 0, 0});
  Step();
  const Rect after = pause->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(after.x, before.x, 0.5f);
  EXPECT_NEAR(after.y, before.y + 47, 0.5f);
}

// A phone's portrait screen at pixel ratio 2 with its status-bar notch and gesture bar, the same
// phone turned (notch on the left, bar at the bottom), and a tablet's rounded corners.
const NotchedScreen kNotchedScreens[] = {
    {{780, 1688}, {0, 94.f / 1688, 0, 68.f / 1688}},
    {{1688, 780}, {118.f / 1688, 0, 118.f / 1688, 42.f / 780}},
    {{1080, 1920}, {0, 0.06f, 0, 0.03f}},
    {{1920, 1080}, {0.02f, 0.03f, 0.02f, 0.03f}},
};

INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaLayoutTest, ::testing::ValuesIn(kNotchedScreens),
                         [](const auto& info) { return Name(info.param.screen); });

// The "Copied to clipboard" toast that a share on the end screen shows lies below the end card,
// not over its edge, and stays on screen.
class EndScreenToastTest : public PlayScreenFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(EndScreenToastTest, TheShareToastIsClearOfTheEndCard) {
  screenWidth = GetParam().width;
  screenHeight = GetParam().height;
  Load();
  gm().GameState = GameManager::_gameState::DEAD;
  Step();
  Press("no_Thanks_Text");
  Press("button_Endmenu_Share");
  ASSERT_TRUE(Toast::Current());
  GameObject* card = engine->Find("endMenu_Card");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->activeInHierarchy());
  const Rect cardRect = card->GetComponent<RectTransform>()->ScreenRect();

  // The whole frame drawn with the toast and again without it: the pixels that differ are the toast's.
  auto display = Display::OpenOffscreen(screenWidth, screenHeight);
  ASSERT_NE(display, nullptr);
  std::vector<std::uint8_t> with, without;
  display->DrawFrame(*engine);
  ASSERT_TRUE(display->ReadPixels(0, 0, screenWidth, screenHeight, with));
  Toast::Clear();
  display->DrawFrame(*engine);
  ASSERT_TRUE(display->ReadPixels(0, 0, screenWidth, screenHeight, without));
  ASSERT_EQ(with.size(), without.size());
  int left = screenWidth, right = -1, top = screenHeight, bottom = -1;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(screenWidth) + static_cast<size_t>(x)) * 4;
      if (std::equal(with.begin() + static_cast<std::ptrdiff_t>(i), with.begin() + static_cast<std::ptrdiff_t>(i + 4),
                     without.begin() + static_cast<std::ptrdiff_t>(i)))
        continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, 0) << "no toast drawn";
  const Rect toast{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                   static_cast<float>(bottom - top + 1)};
  EXPECT_FALSE(Overlap(toast, cardRect)) << "toast rows " << top << ".." << bottom << ", card ends at row "
                                         << cardRect.y + cardRect.height;
  EXPECT_GE(toast.y, cardRect.y + cardRect.height);
  EXPECT_LT(bottom, screenHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenToastTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace orb::screens_test
