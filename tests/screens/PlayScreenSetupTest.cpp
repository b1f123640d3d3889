#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "PlayScreenFixture.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "play/ScreenLinks.h"
#include "screens/ScreenFader.h"
#include "screens/TextPopupManager.h"
#include "services/BannerAdsManager.h"
#include "services/Save.h"

namespace orb::screens_test {
namespace {

using PlayScreenSetup = PlayScreenFixture;

template <class T>
std::string NameOf(const Ref<T>& r) {
  if constexpr (std::is_same_v<T, GameObject>)
    return r ? r->name() : "<none>";
  else
    return r ? r->gameObject().name() : "<none>";
}

TEST_F(PlayScreenSetup, EveryWidgetObjectCarriesItsFieldsName) {
  Load();
  UIManager& u = ui();
  const std::vector<std::pair<std::string, std::string>> widgets = {
      {"Skill_BoomButton", NameOf(u.Skill_BoomButton)},
      {"button_Glow", NameOf(u.button_Glow)},
      {"button_FX", NameOf(u.button_FX)},
      {"Skill_Slider", NameOf(u.Skill_Slider)},
      {"Skill_Num_Text", NameOf(u.Skill_Num_Text)},
      {"Score_Text", NameOf(u.Score_Text)},
      {"SettingMenu", NameOf(u.SettingMenu)},
      {"button_Setting", NameOf(u.button_Setting)},
      {"button_SettingMenu_Close", NameOf(u.button_SettingMenu_Close)},
      {"button_SettingMenu_Continue", NameOf(u.button_SettingMenu_Continue)},
      {"button_SettingMenu_Restart", NameOf(u.button_SettingMenu_Restart)},
      {"button_SettingMenu_Home", NameOf(u.button_SettingMenu_Home)},
      {"WatchAds_Menu", NameOf(u.WatchAds_Menu)},
      {"button_WatchAds_respwan", NameOf(u.button_WatchAds_respwan)},
      {"no_Thanks_Text", NameOf(u.no_Thanks_Text)},
      {"endMenu", NameOf(u.endMenu)},
      {"button_Endmenu_Restart", NameOf(u.button_Endmenu_Restart)},
      {"button_Endmenu_Share", NameOf(u.button_Endmenu_Share)},
      {"button_Endmenu_Good", NameOf(u.button_Endmenu_Good)},
      {"text_BestScore", NameOf(u.text_BestScore)},
      {"text_NowScore", NameOf(u.text_NowScore)},
      {"text_content", NameOf(u.text_content)},
  };
  // The names are unique below the overlays, so the runner's `press NAME` finds the widget.
  std::vector<GameObject*> elements = engine->System<UiSystem>().Elements();
  for (const auto& [field, name] : widgets) {
    EXPECT_EQ(name, field);
    int count = 0;
    for (GameObject* o : elements) count += o->name() == field ? 1 : 0;
    EXPECT_EQ(count, 1) << field;
  }
}

TEST_F(PlayScreenSetup, StartsPlayingWithPanelsGlowAndEffectHiddenAndSettingsDisabled) {
  Load(/*openCurtain=*/false);
  UIManager& u = ui();
  EXPECT_FALSE(Shown(u.WatchAds_Menu));
  EXPECT_FALSE(Shown(u.endMenu));
  EXPECT_FALSE(Shown(u.SettingMenu));
  EXPECT_FALSE(Shown(u.button_Glow));
  EXPECT_FALSE(Shown(u.button_FX));
  EXPECT_FALSE(u.skillButtonActive());
  EXPECT_FALSE(u.button_Setting->interactable);
  EXPECT_TRUE(u.Skill_BoomButton->interactable);
  EXPECT_EQ(u.Skill_Num_Text->text, "0/100");
  EXPECT_EQ(engine->timeScale(), 1);
  // The board reaches the meter and the popups through its link slots.
  ASSERT_NE(ScreenLinks::skillMeter.get(), nullptr);
  EXPECT_EQ(ScreenLinks::skillMeter.get()->MeterSlider(), u.Skill_Slider.get());
  ASSERT_NE(TextPopupManager::instance.get(), nullptr);
  EXPECT_EQ(ScreenLinks::popups.get(), static_cast<PopupLink*>(TextPopupManager::instance.get()));
  EXPECT_NE(TextPopupManager::instance->MainCamera.get(), nullptr);
  // The scene stores the best score through its own Save; the play scene shows no banner.
  EXPECT_NE(Save::instance.get(), nullptr);
  EXPECT_EQ(engine->FindComponent<BannerAdsManager>(), nullptr);
  EXPECT_NE(ScreenFader::instance.get(), nullptr);
}

TEST_F(PlayScreenSetup, ScoreTextFollowsTheScoreEveryFrame) {
  Load();
  gm().score = 4321;
  Step();
  EXPECT_EQ(ui().Score_Text->text, "4321");
}

TEST_F(PlayScreenSetup, PopupCanvasUnitsArePixelsAndTheTemplateIsCentred) {
  Load();
  TextPopupManager& pm = *TextPopupManager::instance.get();
  ASSERT_NE(pm.MainCanvas.get(), nullptr);
  ASSERT_FALSE(pm.TextPrefabs.empty());
  // A popup at offset (0, 0) lands on the screen's centre, so callers' pixel offsets hold.
  pm.MakeText(0, {0, 0}, 0.2f, "+1");
  ASSERT_FALSE(pm.texts.empty());
  Rect r = pm.texts.back()->gameObject().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_FLOAT_EQ(r.Center().x, engine->screenWidth() * 0.5f);
  EXPECT_FLOAT_EQ(r.Center().y, engine->screenHeight() * 0.5f - 5);  // one step up
}

// Each full-screen panel takes every pointer event beneath it: with it shown, a press on the
// bomb button hits the panel and changes nothing.
TEST_F(PlayScreenSetup, FullScreenPanelsTakeEveryPointerEventBeneathThem) {
  Load();
  const std::vector<std::string> panels = {"SettingMenu", "WatchAds_Menu", "endMenu"};
  Vec2 bomb = *engine->System<UiSystem>().CenterOf("Skill_BoomButton");
  for (const std::string& name : panels) {
    GameObject* panel = nullptr;
    for (GameObject* o : engine->System<UiSystem>().Elements())
      if (o->name() == name) panel = o;
    ASSERT_NE(panel, nullptr) << name;
    panel->SetActive(true);
    GameObject* hit = engine->System<UiSystem>().Raycast(bomb);
    ASSERT_NE(hit, nullptr) << name;
    bool insidePanel = false;
    for (Transform* t = &hit->transform(); t; t = t->parent()) insidePanel |= &t->gameObject() == panel;
    EXPECT_TRUE(insidePanel) << name << " let the pointer through to " << hit->name();
    // The four corners too: the panel covers the whole screen.
    float w = static_cast<float>(engine->screenWidth()) - 1, h = static_cast<float>(engine->screenHeight()) - 1;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}})
      EXPECT_NE(engine->System<UiSystem>().Raycast(corner), nullptr) << name;
    Press("Skill_BoomButton");
    EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), 0) << name;
    panel->SetActive(false);
  }
}

// The play counter at a start of the play scene, from every kind of stored value: odd counts
// (negative ones too) ask for nothing, even ones other than 0 reset the counter and ask for an
// interstitial (the request counts towards the daily limit whether or not one is ready), and
// the largest int stays where it is instead of wrapping to the smallest.
TEST_F(PlayScreenSetup, PlayCounterFromAnyStoredValue) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    std::optional<int> stored;
    int after;
    bool asks;
  };
  const Case cases[] = {
      {std::nullopt, 1, false}, {1, 0, true},  {5, 0, true},      {-1, 0, false},
      {-2, -1, false},          {-3, 0, true}, {kMax, kMax, false}, {kMax - 1, kMax, false},
      {kMax - 2, 0, true},      {kMin, kMin + 1, false},
  };
  for (const Case& c : cases) {
    std::string label = c.stored ? std::to_string(*c.stored) : "absent";
    engine.reset();
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt(AdmobAdsManager::PLAY_TIMES_WATCH_ADS_NAME, *c.stored);
    Load(false);
    EXPECT_EQ(PlayerPrefs::GetInt(AdmobAdsManager::PLAY_TIMES_WATCH_ADS_NAME), c.after) << label;
    EXPECT_EQ(PlayerPrefs::GetInt(AdmobAdsManager::WATCH_ADS_TIME_NAME), c.asks ? 1 : 0) << label;
  }
}

}  // namespace
}  // namespace orb::screens_test
