// The bomb skill runs through six files and this controller owns it. In order:
//  - widgets: content/MainGameScreens.cpp authors the button (Skill_BoomButton), its glow
//    (button_Glow) and effect (button_FX), the meter (Skill_Slider, 0 to 100) and its readout;
//  - filling: every 3D merge adds the new item's score to the meter, in
//    GameManager::CombineNewItem_3D (play/GameManager.cpp), through the meter link of
//    play/ScreenLinks.h, while skill_Score_Add holds;
//  - ready: Skill_Slider_Listener below stops the filling at the maximum and shows the glow and
//    the effect;
//  - firing: Skill_BoomButton_Click below fires for free while "_mSkill_Play_Times" is 0 or odd,
//    otherwise behind a rewarded ad (AdmobAdsManager::ShowRewardAd, services/AdmobAdsManager.cpp);
//    Skill_Button_F empties the meter and starts the sweep;
//  - sweep: GameManager::AllDestory takes the items off one by one, 0.05 s apart, each through
//    BallItem::destoryItem (play/BallItem.cpp), which scores it and shows its burst and popup.
#include "screens/UIManager.h"

#include "platform/input/Pointer.h"
#include "platform/os/Application.h"
#include "platform/os/ShareSheet.h"
#include "platform/render/ParticleBurst.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "play/GameManager.h"
#include "play/ScreenLinks.h"
#include "screens/PlayScreenFormat.h"
#include "screens/ScreenFader.h"
#include "screens/WidgetActions.h"
#include "services/AdmobAdsManager.h"
#include "services/AudioManager.h"
#include "services/Save.h"
#include "services/ServiceConfig.h"

#include <string>

namespace orb {
namespace {

using GameState = GameManager::_gameState;
using widget_actions::Guarded;
using widget_actions::IsShown;
using widget_actions::OnClick;
using widget_actions::PlayClickSound;
using widget_actions::Press;
using widget_actions::SetInteractable;
using widget_actions::SetLabel;
using widget_actions::SetShown;


// Every change of scene goes behind the scene's curtain; a scene without one changes at once.
void LoadBehindCurtain(Engine& engine, const std::string& scene) {
  if (ScreenFader* fader = ScreenFader::instance.get())
    fader->LoadScene_Async(scene, 0);
  else if (Engine::SceneExists(scene))
    engine.LoadScene(scene);
}

}  // namespace

// ---------------------------------------------------------------- set-up and frame

void UIManager::Awake() {
  instance = Ref<UIManager>(this);
  ScreenLinks::skillMeter.Register(this);
}

void UIManager::Start() {
  SetShown(WatchAds_Menu, false);
  SetShown(endMenu, false);

  SetReadout();
  OnClick(Skill_BoomButton, this, &UIManager::Skill_BoomButton_Click);
  if (Slider* slider = Skill_Slider.get()) {
    Ref<UIManager> self(this);
    slider->onValueChanged.AddListener([self](float) {
      if (UIManager* m = self.get()) m->Skill_Slider_Listener();
    });
  }

  SetInteractable(button_Setting, false);
  WireButtons();
}

void UIManager::WireButtons() {
  OnClick(button_Setting, this, &UIManager::Setting_Click);
  OnClick(button_SettingMenu_Close, this, &UIManager::SettingMenu_Close_Click);
  OnClick(button_SettingMenu_Continue, this, &UIManager::SettingMenu_Close_Click);
  OnClick(button_SettingMenu_Restart, this, &UIManager::SettingMenu_Restart_Click);
  OnClick(button_SettingMenu_Home, this, &UIManager::SettingMenu_Home_Click);
  OnClick(button_WatchAds_respwan, this, &UIManager::WatchAds_respwan_Click);
  OnClick(no_Thanks_Text, this, &UIManager::no_Thanks_Click);
  OnClick(button_Endmenu_Restart, this, &UIManager::Endmenu_Restart_Click);
  OnClick(button_Endmenu_Share, this, &UIManager::Endmenu_Share_Click);
  OnClick(button_Endmenu_Good, this, &UIManager::Endmenu_Good_Click);
}

void UIManager::SetTimeScale(float scale) { gameObject().engine().SetTimeScale(scale); }

void UIManager::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (gameObject().engine().System<InputSystem>().backPressed()) Back();
  SetLabel(Score_Text, std::to_string(gm->score));
  GameOver_Listener();
  if (!initEndMenuData && gm->GameState == GameState::DEAD) {
    initEndMenuData = true;
    InitEndData();
  }
}

// Mid-drag the finger is on the box and cannot tap the settings button either; a menu opened
// now would leave the orb following the pointer behind it, to drop while the game is paused. (A
// drag left open by a death, with the finger up since, does not count.)
bool UIManager::FingerAimsTheOrb() const {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->Dragging() && gameObject().engine().System<InputSystem>().pointerDown();
}

void UIManager::Back() {
  if (ScreenFader* fader = ScreenFader::instance.get(); fader && fader->isLoading()) return;
  if (IsShown(SettingMenu))
    Press(button_SettingMenu_Close);
  else if (IsShown(endMenu))
    return;
  else if (IsShown(WatchAds_Menu))
    Press(no_Thanks_Text);
  else if (!FingerAimsTheOrb())
    Press(button_Setting);
}

// ---------------------------------------------------------------- death and the end screen

void UIManager::GameOver_Listener() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (gm->GameState == GameState::DEAD && !gameOver) {
    gameOver = true;
    SetShown(WatchAds_Menu, true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Vibrate(AudioManager::kDeathBuzz);
  }
}

UIManager::PercentBounds UIManager::PercentBoundsFor(int score) {
  if (score <= 1000) return {7, 12};
  if (score <= 3000) return {17, 20};
  if (score <= 6000) return {28, 36};
  if (score <= 10000) return {40, 50};
  return {70, 90};
}

std::string UIManager::PercentText(float percent) { return OneDecimal(percent) + "%"; }

std::string UIManager::ShareText(const std::string& content) {
  return "In Orblify3D,I Beat " + content + " of players worldwide, beat me !";
}

void UIManager::InitEndData() {
  GameManager* gm = GameManager::instance.get();
  int score = gm ? gm->score : 0;
  Save* save = Save::instance.get();
  SaveData record = save ? save->mLoad() : SaveData{};
  int best = record.BestScore;
  if (best < score) best = score;
  record.BestScore = best;
  if (save) save->mSave(record);

  SetLabel(text_BestScore, std::to_string(best));
  SetLabel(text_NowScore, std::to_string(score));
  PercentBounds bounds = PercentBoundsFor(score);
  float percent = gameObject().engine().RandomFloat(bounds.lower, bounds.upper);
  SetLabel(text_content, PercentText(percent));
}

void UIManager::Revive() {
  SetShown(WatchAds_Menu, false);
  if (GameManager* gm = GameManager::instance.get()) {
    // The revive's own overload: the death test waits until the items that ended the game have
    // been swept, so they cannot end it again at once.
    gm->AllDestory(true);
    gm->GameState = GameState::PLAY;
  }
  gameOver = false;
  initEndMenuData = false;
  SetTimeScale(1);
}

void UIManager::Share() {
  std::string content = text_content ? text_content->text : std::string();
  ShareSheet::Share(kShareSubject, ShareText(content), [](bool) {});
}

// ---------------------------------------------------------------- buttons

void UIManager::Setting_Click() {
  PlayClickSound();
  SetInteractable(button_Setting, false);
  SetShown(SettingMenu, true);
  SetTimeScale(0);
}

void UIManager::SettingMenu_Close_Click() {
  PlayClickSound();
  SetInteractable(button_Setting, true);
  SetShown(SettingMenu, false);
  SetTimeScale(1);
}

void UIManager::SettingMenu_Restart_Click() {
  PlayClickSound();
  if (GameManager* gm = GameManager::instance.get()) gm->Restart();
  SetShown(SettingMenu, false);
  SetTimeScale(1);
}

void UIManager::SettingMenu_Home_Click() {
  PlayClickSound();
  SetTimeScale(1);
  LoadBehindCurtain(gameObject().engine(), "StartMenu");
}

void UIManager::WatchAds_respwan_Click() {
  PlayClickSound();
  if (AdmobAdsManager* ads = AdmobAdsManager::instance.get()) ads->ShowRewardAd(Guarded(this, &UIManager::Revive));
}

void UIManager::no_Thanks_Click() {
  PlayClickSound();
  SetShown(WatchAds_Menu, false);
  SetShown(endMenu, true);
  SetTimeScale(0);
}

void UIManager::Endmenu_Restart_Click() {
  PlayClickSound();
  if (GameManager* gm = GameManager::instance.get()) gm->Restart();
  SetTimeScale(1);
}

void UIManager::Endmenu_Share_Click() {
  PlayClickSound();
  Share();
}

void UIManager::Endmenu_Good_Click() {
  PlayClickSound();
  OpenURL(service_config::kStoreListingAddress);
}

// ---------------------------------------------------------------- bomb skill

void UIManager::SetReadout() {
  Slider* slider = Skill_Slider.get();
  if (!slider) return;
  SetLabel(Skill_Num_Text, ShortestReal(slider->value()) + "/" + ShortestReal(slider->maxValue()));
}

void UIManager::Skill_Slider_Listener() {
  Slider* slider = Skill_Slider.get();
  if (!slider) return;
  GameManager* gm = GameManager::instance.get();
  if (slider->value() >= slider->maxValue()) {
    if (gm) gm->skill_Score_Add = false;
    if (GameObject* fx = button_FX.get()) {
      fx->SetActive(true);
      ParticleBurst::PlayAllIn(*fx);
    }
    SetShown(button_Glow, true);
    skill_Button_Active = true;
  } else {
    if (gm) gm->skill_Score_Add = true;
    SetShown(button_FX, false);
    SetShown(button_Glow, false);
    skill_Button_Active = false;
  }
  SetReadout();
}

void UIManager::Skill_BoomButton_Click() {
  PlayClickSound();
  int n = PlayerPrefs::GetInt(SKILL_PLAY_TIMES);
  if (n % 2 != 0 || n == 0) {
    PlayerPrefs::SetInt(SKILL_PLAY_TIMES, n + 1);
    Skill_Button_F();
  } else if (AdmobAdsManager* ads = AdmobAdsManager::instance.get()) {
    ads->ShowRewardAd(Guarded(this, &UIManager::Skill_Button_F));
  }
}

void UIManager::Skill_Button_F() {
  if (!skill_Button_Active) return;
  skill_Button_Active = false;
  if (Slider* slider = Skill_Slider.get()) slider->SetValue(slider->minValue());
  if (GameManager* gm = GameManager::instance.get()) gm->AllDestory();
}

}  // namespace orb
