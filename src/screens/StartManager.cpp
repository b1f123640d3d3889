/*
 * Runs the start menu: Start applies the stored sound setting, shows the best score, decides on
 * the rate prompt, builds the walls and wires the buttons. Clicks and prompts share integers in
 * PlayerPrefs: a start click raises the play count that a later Start tests, and a quit click
 * raises or resets the quit count. Each physics step sets the 3D gravity from the device's
 * acceleration until a start click switches that off.
 */
#include "screens/StartManager.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/input/Pointer.h"
#include "platform/os/Application.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/UtilsClass.h"
#include "screens/ScreenFader.h"
#include "screens/WidgetActions.h"
#include "services/AudioManager.h"
#include "services/Save.h"
#include "services/ServiceConfig.h"

namespace orb {
namespace {

using widget_actions::IsShown;
using widget_actions::OnClick;
using widget_actions::PlayClickSound;
using widget_actions::Press;
using widget_actions::SetInteractable;
using widget_actions::SetShown;

void SetVolume(float volume) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->SetVolume(volume);
}

// One coordinate with two decimals; a value that rounds to zero reads "0.00", never "-0.00".
std::string TwoDecimals(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  return s == "-0.00" ? "0.00" : s;
}

void OpenStoreListing() { OpenURL(service_config::kStoreListingAddress); }

}  // namespace

// ---------------------------------------------------------------- set-up

void StartManager::Awake() { Instance = Ref<StartManager>(this); }

void StartManager::Start() {
  ShowSound(PlayerPrefs::GetInt(SOUND_NAME) == 1);

  int best = 0;
  if (Save* save = Save::instance.get()) best = save->mLoad().BestScore;
  if (Text* label = text_BestScore.get()) label->text = "BestScore:  " + std::to_string(best);

  StartCoroutine(I_EnableStartButton());
  initRateMenu_Listener();
  initWall();
  WireButtons();
}

// Applies the volume and the icon only; storing the preference is left to the caller.
void StartManager::ShowSound(bool on) {
  SetVolume(on ? 1.f : 0.f);
  if (Button* sound = button_Sound.get())
    if (Image* image = sound->image()) image->texture = on ? sprite_Sound_On : sprite_Sound_Off;
}

Task StartManager::I_EnableStartButton() {
  co_await WaitForSeconds(kStartDelay);
  // Looked up after the wait, since the button may be gone by then.
  Button* start = button_Start.get();
  if (!start) co_return;
  start->interactable = true;
  if (Transform* child = start->transform().GetChild(0))
    SetInteractable(child->gameObject().GetComponent<Button>(), true);
}

void StartManager::initRateMenu_Listener() {
  int n = PlayerPrefs::GetInt(PLAY_TIME_NAME);
  // The prompt is due at an even, non-zero play count while no rating is stored. Showing it resets
  // the count, so it comes back after two more start clicks.
  if (PlayerPrefs::GetInt(HAVE_RATE_NAME) == 1 || n % 2 != 0 || n == 0) return;
  SetShown(Rate_Menu, true);
  PlayerPrefs::SetInt(PLAY_TIME_NAME, 0);
}

void StartManager::initWall() {
  if (Camera* camera = Camera::main(gameObject().engine())) {
    auto corners = UtilsClass::GetCameraFovPositionByDistance_2D(*camera);
    const Vec3 tl = corners[0], tr = corners[1], bl = corners[2];
    // The view height: size 5 gives h = 10, which scales the side walls in y and the other two in
    // x. Those two sit at world x 0 rather than the camera's x, so the box fits a camera centred
    // there.
    const float h = tl.y - bl.y;
    struct Placement {
      const PrefabRef& wall;
      Vec3 position;
      Vec3 scale;
    };
    // The bottom and top walls are stretched by the view height, not its width; their
    // templates are wide enough for that to span a landscape view as well.
    const Placement walls[] = {{Wall_L_3D, {tl.x, tl.y, 0}, {1, h, 1}},
                               {Wall_R_3D, {tr.x, tr.y, 0}, {1, h, 1}},
                               {Wall_D_3D, {0, bl.y, 0}, {h, 1, 1}},
                               {Wall_U_3D, {0, tl.y, 0}, {h, 1, 1}}};
    for (const Placement& p : walls) {
      if (!p.wall) continue;
      // The template keeps its own rotation, but its scale is replaced, not multiplied, on the
      // next line.
      GameObject& wall = gameObject().engine().Instantiate(*p.wall, p.position, p.wall->rotation);
      wall.transform().SetLocalScale(p.scale);
    }
  }
  // Switched on once the walls stand, and also when there is no main camera.
  SetShown(Fruits, true);
}

void StartManager::Update() {
  if (gameObject().engine().System<InputSystem>().backPressed()) Back();
}

void StartManager::Back() {
  // Back does nothing during a scene change. On the quit prompt it presses No, whose handler
  // closes the app; on the rate prompt No only hides the prompt.
  if (ScreenFader* fader = ScreenFader::instance.get(); fader && fader->isLoading()) return;
  // The quit prompt comes from a press on quit, so it is the later of the two when both show.
  if (IsShown(Rate_Menu_Quit))
    Press(button_No_Quit);
  else if (IsShown(Rate_Menu))
    Press(button_No);
}

// ---------------------------------------------------------------- tilt gravity

void StartManager::FixedUpdate() { AndroidGravity(); }

void StartManager::AndroidGravity() {
  Engine& engine = gameObject().engine();
  Physics3DWorld& world = engine.System<Physics3DWorld>();
  if (!androidGravity) {
    world.SetGravity(kStandardGravity);
    return;
  }
  // Only the direction of the reading counts: (0, -0.5, 0) becomes (0, -9.81, 0).
  dir = engine.System<InputSystem>().acceleration().Normalized() * 9.81f;
  world.SetGravity(dir);
  LogFrequent(GravityText(dir));
}

std::string StartManager::GravityText(Vec3 gravity) {
  std::string text;
  text.reserve(32);
  text += '(';
  text += TwoDecimals(gravity.x);
  text += ", ";
  text += TwoDecimals(gravity.y);
  text += ", ";
  text += TwoDecimals(gravity.z);
  text += ')';
  return text;
}

// ---------------------------------------------------------------- buttons

void StartManager::WireButtons() {
  OnClick(button_Start, this, &StartManager::Start_Click);
  OnClick(button_No, this, &StartManager::No_Click);
  OnClick(button_Rate, this, &StartManager::Rate_Click);
  OnClick(button_Sound, this, &StartManager::Sound_Click);
  OnClick(button_Quit, this, &StartManager::Quit_Click);
  OnClick(button_No_Quit, this, &StartManager::No_Quit_Click);
  OnClick(button_Rate_Quit, this, &StartManager::Rate_Quit_Click);
}

void StartManager::Start_Click() {
  PlayClickSound();
  androidGravity = false;
  // Set here too, so that gravity is back to standard without waiting for the next FixedUpdate.
  gameObject().engine().System<Physics3DWorld>().SetGravity(kStandardGravity);
  PlayerPrefs::SetInt(PLAY_TIME_NAME, PlayerPrefs::GetInt(PLAY_TIME_NAME) + 1);
  if (ScreenFader* fader = ScreenFader::instance.get()) fader->LoadScene_Async("MainGame", 0);
  // Otherwise another click while the curtain closes would raise the play count again, although
  // the fader ignores the repeated load.
  SetInteractable(button_Start, false);
}

void StartManager::No_Click() {
  PlayClickSound();
  SetShown(Rate_Menu, false);
}

void StartManager::Rate_Click() {
  PlayClickSound();
  OpenStoreListing();
  // Opening the listing counts as having rated: the stored 1 holds back both this prompt and the
  // quit prompt until ResetAllData clears it.
  PlayerPrefs::SetInt(HAVE_RATE_NAME, 1);
  SetShown(Rate_Menu, false);
}

void StartManager::Sound_Click() {
  // The switch alone plays no click: switching sound on should not start with a pop.
  bool wasOn = PlayerPrefs::GetInt(SOUND_NAME) != 0;
  PlayerPrefs::SetInt(SOUND_NAME, wasOn ? 0 : 1);
  ShowSound(!wasOn);
}

void StartManager::Quit_Click() {
  PlayClickSound();
  int q = PlayerPrefs::GetInt(QUIT_TIME_NAME);
  // The prompt needs a count that is a non-zero multiple of 3 and no stored rating. From 0, three
  // quit clicks raise the count to 3 and close the app; the fourth resets it and shows the prompt
  // instead of quitting.
  if (PlayerPrefs::GetInt(HAVE_RATE_NAME) == 1 || q % 3 != 0 || q == 0) {
    PlayerPrefs::SetInt(QUIT_TIME_NAME, q + 1);
    QuitApp();
    return;
  }
  PlayerPrefs::SetInt(QUIT_TIME_NAME, 0);
  SetShown(Rate_Menu_Quit, true);
}

void StartManager::No_Quit_Click() {
  PlayClickSound();
  // No refuses the rating, not the quit, so the app closes either way.
  QuitApp();
}

void StartManager::Rate_Quit_Click() {
  PlayClickSound();
  OpenStoreListing();
  // Stored before QuitApp so that the next launch already finds it.
  PlayerPrefs::SetInt(HAVE_RATE_NAME, 1);
  QuitApp();
}

}  // namespace orb
