#pragma once
#include "platform/core/Engine.h"
#include "play/ScreenLinks.h"

#include <string>

namespace orb {

class Button;
class Slider;
class Text;

/// The play screen over the box: live score, settings (pause) menu, revive offer, end screen
/// with the best score, share and rate, and the bomb skill's button and meter. One per play
/// scene; it never creates or destroys its widgets, only shows, hides, enables and relabels them.
class UIManager : public Behaviour, public SkillMeterLink {
 public:
  /// The controller of the current play scene, or none; set at creation.
  static inline Ref<UIManager> instance;

  // Authored widgets; each object carries the name of its field.
  /// The bomb button; always pressable (readiness is tested when firing).
  Ref<Button> Skill_BoomButton;
  /// Shown exactly while the bomb is ready; authored hidden.
  Ref<GameObject> button_Glow;
  /// Carries particle bursts on itself and below; shown and started while the bomb is ready.
  Ref<GameObject> button_FX;
  /// The bomb meter; its range and starting value are authored.
  Ref<Slider> Skill_Slider;
  /// The meter readout: value "/" maximum, both in their shortest form.
  Ref<Text> Skill_Num_Text;
  /// The live score.
  Ref<Text> Score_Text;
  /// The settings (pause) menu, a full-screen panel; authored hidden.
  Ref<GameObject> SettingMenu;
  /// Opens the settings menu; disabled until the scene's curtain has opened.
  Ref<Button> button_Setting;
  /// Closes the settings menu and resumes.
  Ref<Button> button_SettingMenu_Close;
  /// The same as close.
  Ref<Button> button_SettingMenu_Continue;
  /// Restarts the play scene at normal speed.
  Ref<Button> button_SettingMenu_Restart;
  /// Returns to the start menu at normal speed.
  Ref<Button> button_SettingMenu_Home;
  /// The revive offer, a full-screen panel; hidden at set-up.
  Ref<GameObject> WatchAds_Menu;
  /// Asks for a rewarded ad whose reward revives.
  Ref<Button> button_WatchAds_respwan;
  /// A text that acts as a button: declines the revive.
  Ref<Button> no_Thanks_Text;
  /// The end screen, a full-screen panel; hidden at set-up.
  Ref<GameObject> endMenu;
  /// Restarts the play scene at normal speed.
  Ref<Button> button_Endmenu_Restart;
  /// Hands the share message to the share sheet.
  Ref<Button> button_Endmenu_Share;
  /// Opens the app's store listing page.
  Ref<Button> button_Endmenu_Good;
  /// The best score, as a plain integer.
  Ref<Text> text_BestScore;
  /// This game's score, as a plain integer.
  Ref<Text> text_NowScore;
  /// The percentage of players beaten, "0.0" then "%".
  Ref<Text> text_content;

  /// Preference key of the bomb's free-use counter.
  static constexpr const char* SKILL_PLAY_TIMES = "_mSkill_Play_Times";

  /// The dead-state watch: shows the revive offer once per death, without pausing.
  void GameOver_Listener();
  /// Stores the best score and fills the end screen; run once per death.
  void InitEndData();
  /// The meter update, run on every change of the meter's value.
  void Skill_Slider_Listener();
  /// Fires the bomb if it is ready: meter back to its minimum and the board swept.
  void Skill_Button_F();
  /// The back key (our own addition), as a press of the button it stands for: the open settings
  /// menu's close, the revive offer's "no thanks", else the settings button (which opens the
  /// pause menu once the curtain has opened, and not while a drag aims the orb). The end screen
  /// has no close button and ignores it, as does every screen while a scene change runs.
  void Back();
  /// A finger is down and dragging the waiting orb.
  bool FingerAimsTheOrb() const;

  /// The bounds, both included, that the percentage of players beaten is drawn between for a
  /// final score.
  struct PercentBounds {
    float lower = 0, upper = 0;
  };
  static PercentBounds PercentBoundsFor(int score);
  /// The end screen's percentage text: pattern "0.0" then "%".
  static std::string PercentText(float percent);
  /// The share message's text around the percentage text (which ends with its "%").
  static std::string ShareText(const std::string& content);
  /// The share message's subject.
  static constexpr const char* kShareSubject = "Subject goes here";

  // Read-only views for tests and the runner (our own additions).
  /// The bomb is ready (`skill_Button_Active`).
  bool skillButtonActive() const { return skill_Button_Active; }
  /// The revive offer has been shown for the current death (`gameOver`).
  bool gameOverShown() const { return gameOver; }
  /// The end data has been prepared for the current death (`initEndMenuData`).
  bool endDataPrepared() const { return initEndMenuData; }

  /// Registers `instance` and the board's meter link.
  void Awake() override;
  /// Set-up: hides the offer and the end screen, readies the meter, disables the settings
  /// button until the curtain opens, and wires every button.
  void Start() override;
  /// The back key, the score, the dead-state watch and the end data.
  void Update() override;
  /// The meter slider (Skill_Slider), for the board's merges.
  Slider* MeterSlider() const override { return Skill_Slider.get(); }

 private:
  void SetReadout();
  void WireButtons();
  void Revive();
  void Share();

  void Setting_Click();
  void SettingMenu_Close_Click();
  void SettingMenu_Restart_Click();
  void SettingMenu_Home_Click();
  void WatchAds_respwan_Click();
  void no_Thanks_Click();
  void Endmenu_Restart_Click();
  void Endmenu_Share_Click();
  void Endmenu_Good_Click();
  void Skill_BoomButton_Click();

  void SetTimeScale(float scale);

  bool skill_Button_Active = false;
  bool gameOver = false;
  bool initEndMenuData = false;
};

}  // namespace orb
