/*
 * Builds the play screen's interface: a top bar with score, pause button and bomb meter, three
 * modal menus, the floating score labels, the save object and the curtain. The bar and the menus
 * sit on two canvases with different scale rules. The bar is built before the UIManager exists, so
 * its widgets travel in a Hud and are handed over afterwards, while the menu builders write
 * straight into the manager. The menus start hidden, and the popups need the main camera, so the
 * board has to be in the scene before these screens are built.
 */
#include "content/MainGameScreens.h"

#include "content/Curtain.h"
#include "content/Icons.h"
#include "content/PlayField.h"
#include "content/Stage.h"
#include "content/UiBuild.h"
#include "content/WidgetEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/TextPopupManager.h"
#include "screens/UIManager.h"
#include "services/Save.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace orb {
namespace {

using ui_build::AddLabel;
using ui_build::CardLine;
using ui_build::Element;
using ui_build::Face;
using ui_build::Label;
using ui_build::ModalPanel;
using ui_build::PillButton;
using ui_build::PlaceCentre;
using ui_build::Rt;
using ui_build::TextButton;

// ---------------------------------------------------------------- theme

// One palette for the whole play screen: night-blue cards over the board, a warm gold for
// rewards (bomb, best score, revive, rate) and two calm accents for actions.
namespace theme {
// Nearly clear white; it serves as the thin outline of the score chip.
const Color kCardEdge{1, 1, 1, 0.10f};
const Color kChip{0.08f, 0.09f, 0.22f, 0.55f};
const Color kText = Color::FromHex("#FFFFFF");
const Color kMuted = Color::FromHex("#B9C0F0");
const Color kGold = Color::FromHex("#FFC53D");
// Dark ink for labels that lie on a kGold face, where the white of kText would be hard to read.
const Color kGoldText = Color::FromHex("#4A2E00");
const Color kGreen = Color::FromHex("#2FCB8A");
const Color kBlue = Color::FromHex("#4F8CFF");
const Color kCoral = Color::FromHex("#FF6F7D");
const Color kTeal = Color::FromHex("#5FE3D2");
const Color kTextShadow{0, 0, 0, 0.35f};
const Color kBombReady = Color::FromHex("#3F47A0");
// Translucent as well as darker, in contrast to the opaque kBombReady, so an idle bomb recedes
// into the bar.
const Color kBombIdle{0.16f, 0.18f, 0.36f, 0.75f};
}  // namespace theme

// Depth in front of the camera at which the bomb's sparks are drawn: nearer than the items.
constexpr float kSparkDepth = 7;

// ---------------------------------------------------------------- the play screen

struct Hud {
  // These pointers own nothing; they refer to components and objects created through the engine.
  // BuildHud sets each of them before it returns, and BuildMainGameScreens copies them into the
  // UIManager.
  Text* score = nullptr;
  Button* setting = nullptr;
  Button* bomb = nullptr;
  GameObject* glow = nullptr;
  GameObject* fx = nullptr;
  Slider* meter = nullptr;
  Text* readout = nullptr;
};

// Adds a burst with the shared spark settings and returns it, so that a caller can override single
// values afterwards, as the inner embers do with their size.
ParticleBurst& AddSparks(GameObject& o, std::vector<Color> colors, int count) {
  auto& burst = o.AddComponent<ParticleBurst>();
  burst.count = count;
  burst.colors = std::move(colors);
  burst.minSpeed = 1.6f;
  burst.maxSpeed = 3.0f;
  burst.minLifetime = 0.5f;
  burst.maxLifetime = 0.9f;
  burst.gravity = 0.8f;
  burst.size = 0.2f;
  burst.drag = 1.6f;
  return burst;
}

// The top bar: the score chip at its top-left corner; the meter, the bomb and the pause button
// along its top-right one, in one row. The bar lies over the play field's column (TopBarRect), on
// a canvas of its own scale (TopBarScale), so the orb waiting at the field's top is never under
// it and its text stays readable in a wide, low window.
constexpr float kBarMargin = 28;
// The height of the score chip and the diameter of both round buttons, in canvas units. The row's
// centre follows from it: -28 - 132 / 2 = -94, measured from the bar's top edge with y up.
constexpr float kBarRow = 132;
constexpr float kBarRowCentre = -kBarMargin - kBarRow / 2;

// Keeps the bar's rectangle on the column's top, inside the safe area, whenever the window changes.
class TopBarPlacement : public FitsTheWindow {
 protected:
  bool Fit(int width, int height) override {
    auto* rect = gameObject().GetComponent<RectTransform>();
    // Without a rectangle there is nothing to place, so the result is false; it is true once the
    // anchors have been set.
    if (!rect) return false;
    const ViewRect bar = TopBarRect(width, height, gameObject().engine().safeArea());
    // The floor of 1 keeps the divisions below defined when a window reports a width or height of
    // 0.
    const auto w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    // The anchors are fractions of the window, so the canvas's own scale doesn't enter the sum. A
    // bar 600 pixels wide at x 660 in a 1920 pixel window runs from 0.34375 to 0.65625.
    rect->StretchBetween({bar.x / w, bar.y / h}, {(bar.x + bar.width) / w, (bar.y + bar.height) / h});
    return true;
  }
};

// Builds the bar's widgets under canvasRoot and returns pointers to those the UIManager drives.
// Positions are relative to the bar's corners, so the chip and the button row move apart or
// together as the bar changes width. Together they take 868 units: 328 for the chip with its
// margin and 540 for the row with its own.
Hud BuildHud(Engine& engine, Transform& canvasRoot) {
  Hud hud;
  GameObject& bar = Element(engine, "TopBar", canvasRoot);
  bar.AddComponent<TopBarPlacement>();
  Transform& canvas = bar.transform();
  // Score chip, top left.
  GameObject& chip = Element(engine, "ScoreChip", canvas);
  RectTransform& chipRect = Rt(chip);
  chipRect.AnchorAt({0, 1}, {300, kBarRow});
  chipRect.offset = {kBarMargin, -kBarMargin};
  Image& chipFace = chip.AddComponent<Image>();
  chipFace.color = theme::kChip;
  chipFace.cornerRadius = 40;
  chipFace.outlineWidth = 2;
  chipFace.outlineColor = theme::kCardEdge;
  GameObject& caption = Element(engine, "ScoreCaption", chip.transform());
  // The caption covers 8 to 48 units below the chip's top and the score 50 to 126, which leaves 2
  // units between them and 6 below within the chip's 132.
  PlaceCentre(caption, {0.5f, 1}, {0, -28}, {260, 40});
  AddLabel(caption, {.text = "SCORE", .size = kSmallestFontSize, .color = theme::kMuted, .bold = true});
  GameObject& score = Element(engine, "Score_Text", chip.transform());
  PlaceCentre(score, {0.5f, 0}, {0, 44}, {270, 76});
  hud.score = &AddLabel(score, {.text = "0", .size = 64, .color = theme::kText, .bold = true});
  // Long scores get smaller text instead of running out of the chip.
  hud.score->shrinkToFit = true;
  hud.score->shadowColor = theme::kTextShadow;

  // Settings (pause) button, top right.
  GameObject& setting = Element(engine, "button_Setting", canvas);
  PlaceCentre(setting, {1, 1}, {-kBarMargin - kBarRow / 2, kBarRowCentre}, {kBarRow, kBarRow});
  // A corner radius of half the side turns the 132 unit square into a circle; the clear shadow
  // colour switches the face's shadow off.
  Face(setting, theme::kChip, kBarRow / 2).shadowColor = Color{0, 0, 0, 0};
  hud.setting = &setting.AddComponent<Button>();
  Label(engine, "button_Setting_Icon", setting.transform(),
        {.text = "\u275A\u275A", .size = 48, .color = theme::kText, .bold = true});

  // Bomb skill left of it: glow, sparks and button, with the meter and its readout before them.
  GameObject& skill = Element(engine, "SkillGroup", canvas);
  RectTransform& skillRect = Rt(skill);
  const Vec2 skillSize{360, 156};
  skillRect.AnchorAt({1, 1}, skillSize);
  // Places the group's top-right corner. The x steps past the margin, the pause button and a gap
  // of 20, giving -180. The y is -94 + 78 = -16, which puts the middle of the 156 unit high group
  // on the row's centre line.
  skillRect.offset = {-kBarMargin - kBarRow - 20, kBarRowCentre + skillSize.y / 2};
  // Measured from the middle of the group's right edge: 78 units in, so the 156 unit glow just
  // fits. The glow, the sparks and the bomb share this centre and must be moved together.
  const Vec2 bombCentre{-skillSize.y / 2, 0};

  GameObject& glow = Element(engine, "button_Glow", skill.transform());
  PlaceCentre(glow, {1, 0.5f}, bombCentre, {156, 156});
  Image& glowImage = glow.AddComponent<Image>();
  glowImage.color = theme::kGold.WithAlpha(0.9f);
  glowImage.cornerRadius = 77;
  glowImage.shadowColor = theme::kGold;
  glowImage.shadowOffset = {0, 0};
  glowImage.shadowBlur = 40;
  // The glow is decoration and larger than the bomb, so it must not take presses around the
  // button's rim.
  glowImage.raycastTarget = false;
  glow.AddComponent<GlowPulse>();
  // Starts hidden because the meter starts at 0. ReadyLook below watches this object's state, so
  // showing or hiding it also changes how the bomb looks.
  glow.SetActive(false);
  hud.glow = &glow;

  GameObject& fx = Element(engine, "button_FX", skill.transform());
  PlaceCentre(fx, {1, 0.5f}, bombCentre, {132, 132});
  AddSparks(fx, {theme::kGold, Color::FromHex("#FFE9A6"), Color::FromHex("#FF9A3D")}, 22);
  // A child of the main sparks, so it goes on and off with them and follows their position. Its
  // size of 0.12 replaces the 0.2 set by AddSparks.
  GameObject& fxInner = engine.CreateObject("button_FX_Embers", &fx.transform());
  AddSparks(fxInner, {Color{1, 1, 1, 1}, theme::kTeal}, 10).size = 0.12f;
  // Particles live in the world and the button on a canvas, so this component has to carry the
  // effect to the button's place in front of the camera.
  fx.AddComponent<FollowElementInWorld>().depth = kSparkDepth;
  fx.AddComponent<SparkleLoop>();
  fx.SetActive(false);
  hud.fx = &fx;

  GameObject& bomb = Element(engine, "Skill_BoomButton", skill.transform());
  PlaceCentre(bomb, {1, 0.5f}, bombCentre, {kBarRow, kBarRow});
  Image& bombFace = Face(bomb, theme::kBombReady, kBarRow / 2);
  hud.bomb = &bomb.AddComponent<Button>();
  GameObject& icon = Element(engine, "Skill_BoomButton_Icon", bomb.transform());
  PlaceCentre(icon, {0.5f, 0.5f}, {2, 2}, {100, 100});
  Image& iconImage = icon.AddComponent<Image>();
  iconImage.texture = BombIcon();
  // Lets a press on the picture reach the bomb button beneath it.
  iconImage.raycastTarget = false;
  // While the meter fills the bomb reads as not ready; the glow, shown exactly while it is ready,
  // brings it to full strength.
  auto& look = bomb.AddComponent<ReadyLook>();
  look.readyMarker = &glow;
  look.face = &bombFace;
  look.icon = &iconImage;
  look.readyFace = theme::kBombReady;
  look.idleFace = theme::kBombIdle;

  GameObject& meter = Element(engine, "Skill_Slider", skill.transform());
  // The meter fills the group's left 180 units. The glow begins at 360 - 156 = 204, so 24 units
  // stay free between them.
  PlaceCentre(meter, {0, 0.5f}, {90, 0}, {180, 44});
  Slider& slider = meter.AddComponent<Slider>();
  // The range 0 to 100 matches the "0/100" of the readout; change them together. The start value
  // is set without notifying, so no listener takes it for a change made in play.
  slider.SetMaxValue(100);
  slider.SetMinValue(0);
  slider.SetValueWithoutNotify(0);
  // The slider only displays progress; the player can't drag it.
  slider.interactable = false;
  slider.backgroundColor = theme::kChip.WithAlpha(0.8f);
  slider.fillColor = theme::kGold;
  slider.fillInset = 5;
  hud.meter = &slider;
  Text& readout = Label(engine, "Skill_Num_Text", meter.transform(),
                        {.text = "0/100", .size = kSmallestFontSize, .color = theme::kText, .bold = true});
  readout.outlineWidth = 3;
  readout.outlineColor = Color{0.1f, 0.08f, 0.2f, 0.9f};
  hud.readout = &readout;
  return hud;
}

// Builds the pause card hidden and hands its panel and four buttons to ui. What the buttons do is
// not set here.
void BuildSettingMenu(Engine& engine, Transform& canvas, UIManager& ui) {
  // ModalPanel fills this pointer in through its last argument; the content below hangs on the
  // card, while the returned panel is what gets shown and hidden.
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "SettingMenu", canvas, {780, 800}, card);
  CardLine(*card, {.name = "SettingMenu_Title",
                   .y = 110,
                   .box = {560, 100},
                   .text = "PAUSED",
                   .size = 76,
                   .color = theme::kText,
                   .bold = true});
  Button& close = PillButton(engine, "button_SettingMenu_Close", card->transform(),
                             {.anchor = {1, 1},
                              .at = {-84, -84},
                              .size = {104, 104},
                              .face = Color{1, 1, 1, 0.14f},
                              .label = "\u2715",
                              .labelColor = theme::kText,
                              .fontSize = 46});
  // Relies on PillButton having put an Image on the button's own object, since the result is used
  // without a null check. Alpha 0 removes the shadow.
  close.gameObject().GetComponent<Image>()->shadowColor = Color{0, 0, 0, 0};
  const Vec2 size{600, 140};
  Button& resume = PillButton(
      engine, "button_SettingMenu_Continue", card->transform(),
      {.at = {0, -280}, .size = size, .face = theme::kGreen, .label = "\u25B6  CONTINUE", .labelColor = theme::kText});
  Button& restart = PillButton(
      engine, "button_SettingMenu_Restart", card->transform(),
      {.at = {0, -460}, .size = size, .face = theme::kBlue, .label = "\u21BB  RESTART", .labelColor = theme::kText});
  Button& home = PillButton(
      engine, "button_SettingMenu_Home", card->transform(),
      {.at = {0, -640}, .size = size, .face = theme::kCoral, .label = "\u2302  HOME", .labelColor = theme::kText});
  panel.SetActive(false);
  ui.SettingMenu = &panel;
  ui.button_SettingMenu_Close = &close;
  ui.button_SettingMenu_Continue = &resume;
  ui.button_SettingMenu_Restart = &restart;
  ui.button_SettingMenu_Home = &home;
}

// Builds the offer to go on after the box has filled up, hidden at first. The panel, the revive
// button and the decline button go to ui, which has to show the panel and react to the choice.
void BuildReviveOffer(Engine& engine, Transform& canvas, UIManager& ui) {
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "WatchAds_Menu", canvas, {820, 820}, card);
  CardLine(*card, {.name = "WatchAds_Menu_Title",
                   .y = 120,
                   .text = "OUT OF ROOM!",
                   .size = 76,
                   .color = theme::kText,
                   .bold = true});
  Text& body = CardLine(*card, {.name = "WatchAds_Menu_Body",
                                .y = 290,
                                .box = {660, 170},
                                .text = "Watch a short video to clear the box and keep your score.",
                                .size = 42,
                                .color = theme::kMuted});
  // The sentence is too long for one line of the 660 unit box, so it has to wrap.
  body.wrap = true;
  Button& revive = PillButton(engine, "button_WatchAds_respwan", card->transform(),
                              {.at = {0, -510},
                               .size = {620, 150},
                               .face = theme::kGold,
                               .label = "\u25B6  REVIVE",
                               .labelColor = theme::kGoldText,
                               .fontSize = 60});
  GameObject& badge = Element(engine, "button_WatchAds_respwan_Badge", revive.gameObject().transform());
  // Centred 18 units in from the button's right edge and 6 below its top; at 96 by 56 the badge
  // sticks out 30 to the right and 22 above.
  PlaceCentre(badge, {1, 1}, {-18, -6}, {96, 56});
  Image& badgeFace = badge.AddComponent<Image>();
  badgeFace.color = theme::kCoral;
  badgeFace.cornerRadius = 28;
  // The badge covers a corner of the revive button, so its face must let presses through.
  badgeFace.raycastTarget = false;
  Label(engine, "button_WatchAds_respwan_BadgeText", badge.transform(),
        {.text = "AD", .size = kSmallestFontSize, .color = theme::kText, .bold = true});

  Button& decline = TextButton(engine, "no_Thanks_Text", card->transform(),
                               {.at = {0, -700}, .label = {.text = "No, thanks", .size = 44, .color = theme::kMuted}});
  panel.SetActive(false);
  ui.WatchAds_Menu = &panel;
  ui.button_WatchAds_respwan = &revive;
  ui.no_Thanks_Text = &decline;
}

// Builds the result card hidden and passes its panel, three buttons and three changing texts to
// ui. The other lines are fixed captions, so no pointers to them are kept.
void BuildEndScreen(Engine& engine, Transform& canvas, UIManager& ui) {
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "endMenu", canvas, {840, 1220}, card);
  CardLine(*card,
           {.name = "endMenu_Title", .y = 110, .text = "GAME OVER", .size = 80, .color = theme::kText, .bold = true});
  CardLine(*card, {.name = "endMenu_ScoreCaption",
                   .y = 220,
                   .box = {500, 50},
                   .text = "SCORE",
                   .size = 34,
                   .color = theme::kMuted,
                   .bold = true});
  Text& now = CardLine(*card, {.name = "text_NowScore",
                               .y = 320,
                               .box = {700, 140},
                               .text = "0",
                               .size = 128,
                               .color = theme::kText,
                               .bold = true});
  now.shrinkToFit = true;

  GameObject& best = Element(engine, "endMenu_BestChip", card->transform());
  PlaceCentre(best, {0.5f, 1}, {0, -465}, {520, 96});
  Image& bestFace = best.AddComponent<Image>();
  bestFace.color = theme::kChip;
  bestFace.cornerRadius = 48;
  GameObject& bestCaption = Element(engine, "endMenu_BestCaption", best.transform());
  // Caption and value take half of the 520 unit chip each, with an inset of 36 on the outer side.
  // That leaves 224 units for each, so a long best score shrinks instead of running into the
  // caption.
  Rt(bestCaption).StretchBetween({0, 0}, {0.5f, 1}, 36, 0, 0, 0);
  AddLabel(bestCaption, {.text = "\u2605 BEST", .size = 38, .color = theme::kGold, .bold = true}).horizontalAlign =
      Text::HorizontalAlign::Left;
  GameObject& bestValue = Element(engine, "text_BestScore", best.transform());
  Rt(bestValue).StretchBetween({0.5f, 0}, {1, 1}, 0, 0, 36, 0);
  Text& bestText = AddLabel(bestValue, {.text = "0", .size = 48, .color = theme::kGold, .bold = true});
  bestText.horizontalAlign = Text::HorizontalAlign::Right;
  bestText.shrinkToFit = true;

  CardLine(*card, {.name = "endMenu_BeatCaption",
                   .y = 590,
                   .box = {600, 50},
                   .text = "YOU BEAT",
                   .size = 34,
                   .color = theme::kMuted,
                   .bold = true});
  // This line completes a sentence begun by the caption above and ended by the tail below, so it
  // should hold just the percentage.
  Text& content = CardLine(*card, {.name = "text_content",
                                   .y = 665,
                                   .box = {600, 100},
                                   .text = "0.0%",
                                   .size = 84,
                                   .color = theme::kTeal,
                                   .bold = true});
  content.shrinkToFit = true;
  CardLine(*card, {.name = "endMenu_BeatTail",
                   .y = 745,
                   .box = {700, 56},
                   .text = "of players worldwide",
                   .size = 38,
                   .color = theme::kMuted});

  Button& again = PillButton(engine, "button_Endmenu_Restart", card->transform(),
                             {.at = {0, -900},
                              .size = {640, 150},
                              .face = theme::kGreen,
                              .label = "\u21BB  PLAY AGAIN",
                              .labelColor = theme::kText,
                              .fontSize = 58});
  Button& share = PillButton(engine, "button_Endmenu_Share", card->transform(),
                             {.at = {-165, -1080},
                              .size = {310, 130},
                              .face = theme::kBlue,
                              .label = "\u2197  SHARE",
                              .labelColor = theme::kText,
                              .fontSize = 46});
  Button& rate = PillButton(engine, "button_Endmenu_Good", card->transform(),
                            {.at = {165, -1080},
                             .size = {310, 130},
                             .face = theme::kGold,
                             .label = "\u2605  RATE",
                             .labelColor = theme::kGoldText,
                             .fontSize = 46});
  // Hidden only after the whole card has been built; the pointers given to ui stay usable while
  // the panel is inactive.
  panel.SetActive(false);
  ui.endMenu = &panel;
  ui.button_Endmenu_Restart = &again;
  ui.button_Endmenu_Share = &share;
  ui.button_Endmenu_Good = &rate;
  ui.text_BestScore = &bestText;
  ui.text_NowScore = &now;
  ui.text_content = &content;
}

// The "+points" label that rises from a merged or swept item.
PrefabRef MakePopupLabel() {
  auto p = std::make_shared<Prefab>();
  p->name = "ScorePopup";
  p->build = [](GameObject& root) {
    // Anchored at the canvas's centre, so a label's offset counts from there. The rectangle is
    // added before the label that is laid out in it.
    root.AddComponent<RectTransform>().AnchorAt({0.5f, 0.5f}, {360, 110});
    Text& t = AddLabel(root, {.text = "+0", .size = 64, .color = Color::FromHex("#FFD54A"), .bold = true});
    t.outlineWidth = 5;
    t.outlineColor = Color::FromHex("#5A2A00");
    t.shadowColor = Color{0, 0, 0, 0.45f};
    t.shadowOffset = {0, -5};
  };
  return p;
}

// The scene's main camera as authored by the board; cameras register only once the scene's
// creation calls have run, so it is found by its tag while the scene is being built.
Camera* SceneMainCamera(Engine& engine) {
  // Takes the first live match. Destroyed objects can still be in the list, and a tagged object
  // without a Camera doesn't end the search.
  for (auto& o : engine.objects())
    if (!o->destroyed() && o->CompareTag("MainCamera"))
      if (auto* camera = o->GetComponent<Camera>()) return camera;
  // Reached when the board has not been built yet; BuildPopups would then store a null camera.
  return nullptr;
}

// Popups get their own canvas, so their sorting order is independent of the bar and the menus. One
// label template is registered, at index 0.
void BuildPopups(Engine& engine) {
  GameObject& canvasObject = engine.CreateObject("PopupCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kPopupCanvasOrder;
  auto& popups = engine.CreateObject("TextPopupManager").AddComponent<TextPopupManager>();
  popups.MainCamera = SceneMainCamera(engine);
  popups.MainCanvas = &canvas;
  popups.TextPrefabs.push_back(MakePopupLabel());
}

}  // namespace

// Call it from a scene builder after BuildMainGameBoard, because the camera lookup sees only
// objects that already exist. The options have no influence on these screens.
void BuildMainGameScreens(Engine& engine, const ContentOptions& /*options*/) {
  // The bar first: the menus, on the same order, draw over it and take the pointer first.
  GameObject& barCanvasObject = engine.CreateObject("TopBarCanvas");
  Canvas& barCanvas = barCanvasObject.AddComponent<Canvas>();
  barCanvas.sortingOrder = kPlayCanvasOrder;
  barCanvas.scaleRule = &TopBarScale;
  Hud hud = BuildHud(engine, barCanvasObject.transform());

  GameObject& canvasObject = engine.CreateObject("PlayCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kPlayCanvasOrder;
  canvas.scaleRule = &PlayMenuScale;
  Transform& root = canvasObject.transform();

  // The manager sits on the canvas object rather than on a menu, so hiding a panel doesn't
  // deactivate it.
  auto& ui = canvasObject.AddComponent<UIManager>();
  // The bar's widgets belong to the other canvas; these assignments are the manager's only link to
  // them, so a new Hud field needs a line here too.
  ui.Skill_BoomButton = hud.bomb;
  ui.button_Glow = hud.glow;
  ui.button_FX = hud.fx;
  ui.Skill_Slider = hud.meter;
  ui.Skill_Num_Text = hud.readout;
  ui.Score_Text = hud.score;
  ui.button_Setting = hud.setting;
  BuildSettingMenu(engine, root, ui);
  BuildReviveOffer(engine, root, ui);
  BuildEndScreen(engine, root, ui);

  BuildPopups(engine);
  engine.CreateObject("Save").AddComponent<Save>();
  AddCurtain(engine);
}

}  // namespace orb
