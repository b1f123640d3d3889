#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace orb {

class Button;
class Text;

/// The start menu: best score, start, the sound switch and quit over a decorative walled box
/// whose orbs follow the tilt of the phone, and the two prompts that ask the player to rate the
/// app. One per start menu scene; it never creates or destroys its widgets.
class StartManager : public Behaviour {
 public:
  /// The controller of the current start menu, or none; set at creation.
  static inline Ref<StartManager> Instance;

  /// The decoration whose bodies the tilt gravity moves; authored switched off, switched on once
  /// the walls stand.
  Ref<GameObject> Fruits;
  /// Template of the left wall, copied once at set-up onto the view's left edge. Shared.
  PrefabRef Wall_L_3D;
  /// Template of the right wall, placed at the top-right corner. Shared.
  PrefabRef Wall_R_3D;
  /// Template of the bottom wall, stretched along x by the view height. Shared.
  PrefabRef Wall_D_3D;
  /// Template of the top wall, stretched like the bottom one. Shared.
  PrefabRef Wall_U_3D;
  /// Starts a game; authored disabled, like the button on its first child, until 0.8 s in.
  Ref<Button> button_Start;
  /// Quits the app, or shows the quit rate prompt.
  Ref<Button> button_Quit;
  /// The sound switch; its Image shows sprite_Sound_On or sprite_Sound_Off.
  Ref<Button> button_Sound;
  /// The best score line.
  Ref<Text> text_BestScore;
  /// The sound switch's image while sound is on. Shared.
  TexturePtr sprite_Sound_On;
  /// The sound switch's image while sound is off. Shared.
  TexturePtr sprite_Sound_Off;
  /// The rate prompt shown when the menu opens; a full-screen panel, authored hidden.
  Ref<GameObject> Rate_Menu;
  /// Opens the store listing and silences both prompts for good; in Rate_Menu.
  Ref<Button> button_Rate;
  /// Closes Rate_Menu ("not now").
  Ref<Button> button_No;
  /// The rate prompt shown on quit; a full-screen panel, authored hidden.
  Ref<GameObject> Rate_Menu_Quit;
  /// Opens the store listing, silences both prompts for good and quits; in Rate_Menu_Quit.
  Ref<Button> button_Rate_Quit;
  /// Quits without counting the quit; in Rate_Menu_Quit.
  Ref<Button> button_No_Quit;

  /// Preference key: the player has chosen to rate (1).
  std::string HAVE_RATE_NAME = "_HadRate";
  /// Preference key: games started from this menu since the last menu rate prompt.
  std::string PLAY_TIME_NAME = "_PlayTimes";
  /// Preference key: quits since the last quit rate prompt.
  std::string QUIT_TIME_NAME = "_QuitTimes";
  /// Preference key: sound on (1) or off (0).
  std::string SOUND_NAME = "_SoundTimes";
  /// Preference key of the full-screen ad counter; only the play scene's play counter uses it.
  std::string PLAY_TIMES_WATCH_ADS = "_PlayTimesWatchAds";

  /// The standard gravity, in world units per second squared.
  static constexpr Vec3 kStandardGravity{0, -9.81f, 0};
  /// Seconds of game time after the scene starts before start can be pressed.
  static constexpr float kStartDelay = 0.8f;

  /// The menu rate prompt check: shows Rate_Menu (and resets its counter) after every second
  /// game started, until the player has chosen to rate.
  void initRateMenu_Listener();
  /// Copies the four wall templates onto the edges of the main camera's view, then switches
  /// Fruits on.
  void initWall();
  /// The tilt gravity of one physics step: the accelerometer's direction at 9.81, logged as
  /// "(x, y, z)" with two decimals, or the standard gravity once start was pressed.
  void AndroidGravity();
  /// Waits 0.8 s of game time, then enables button_Start and the button on its first child.
  Task I_EnableStartButton();
  /// The back key (our own addition), as a press of the button it stands for: the menu rate
  /// prompt's "not now", or the quit prompt's "just quit". With no prompt open it does nothing
  /// (a key is not a way to quit by accident), nor while a scene change runs.
  void Back();

  /// Whether the gravity still follows the accelerometer (until start is pressed).
  bool followsTilt() const { return androidGravity; }
  /// The last gravity computed from the accelerometer.
  Vec3 tiltGravity() const { return dir; }
  /// The gravity as the log shows it: "(x, y, z)" with two decimals each.
  static std::string GravityText(Vec3 gravity);

  /// Registers `Instance`.
  void Awake() override;
  /// Set-up: sound, best score, the start button's timer, the rate prompt check, the walls,
  /// then the buttons.
  void Start() override;
  /// Runs AndroidGravity.
  void FixedUpdate() override;
  /// The back key.
  void Update() override;

 private:
  void WireButtons();
  void ShowSound(bool on);

  void Start_Click();
  void No_Click();
  void Rate_Click();
  void Sound_Click();
  void Quit_Click();
  void No_Quit_Click();
  void Rate_Quit_Click();

  bool androidGravity = true;
  Vec3 dir = kStandardGravity;
};

}  // namespace orb
