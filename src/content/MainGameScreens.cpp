#include "content/MainGameScreens.h"

#include "content/Curtain.h"
#include "content/Paint.h"
#include "content/UiBuild.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Texture.h"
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

using paint::Over;
using paint::Smooth;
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
const Color kScrim{0.03f, 0.04f, 0.10f, 0.66f};
const Color kCard = Color::FromHex("#30367A");
const Color kCardEdge{1, 1, 1, 0.10f};
const Color kChip{0.08f, 0.09f, 0.22f, 0.55f};
const Color kText = Color::FromHex("#FFFFFF");
const Color kMuted = Color::FromHex("#B9C0F0");
const Color kGold = Color::FromHex("#FFC53D");
const Color kGoldText = Color::FromHex("#4A2E00");
const Color kGreen = Color::FromHex("#2FCB8A");
const Color kBlue = Color::FromHex("#4F8CFF");
const Color kCoral = Color::FromHex("#FF6F7D");
const Color kTeal = Color::FromHex("#5FE3D2");
const Color kShadow{0, 0, 0, 0.35f};
const Color kTextShadow{0, 0, 0, 0.35f};
}  // namespace theme

// How this scene's widgets differ from the other scene's.
const ui_build::Look kLook{.faceOutline = Color{1, 1, 1, 0.16f},
                           .faceShadow = theme::kShadow,
                           .faceShadowOffset = {0, -8},
                           .faceShadowBlur = 22,
                           .labelInset = 24,
                           .textShadow = theme::kTextShadow,
                           .scrim = theme::kScrim,
                           .card = theme::kCard,
                           .cardEdge = theme::kCardEdge};

constexpr float kMargin = 36;
// Depth in front of the camera at which the bomb's sparks are drawn: nearer than the items.
constexpr float kSparkDepth = 7;

// ---------------------------------------------------------------- helpers of the screen

// Keeps a UI element's object at the world point behind the element's centre, so particle
// bursts carried by the element are drawn around it.
class FollowElementInWorld : public Behaviour {
 public:
  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    Camera* camera = Camera::main(gameObject().engine());
    if (!rect || !camera) return;
    Vec2 c = rect->ScreenRect().Center();
    float h = static_cast<float>(gameObject().engine().screenHeight());
    transform().SetPosition(camera->ScreenToWorldPoint({c.x, h - c.y, kSparkDepth}));
  }
};

// Replays the bursts on and below its object a moment after they end, while it is shown.
class SparkleLoop : public Behaviour {
 public:
  float pause = 0.2f;

  void Update() override {
    auto bursts = gameObject().GetComponentsInChildren<ParticleBurst>(false);
    for (ParticleBurst* b : bursts)
      if (b->isPlaying()) {
        idle_ = 0;
        return;
      }
    idle_ += gameObject().engine().deltaTime();
    if (idle_ < pause) return;
    idle_ = 0;
    for (ParticleBurst* b : bursts) b->Play();
  }

 private:
  float idle_ = 0;
};

// Breathes the opacity of the Image on its object while it is shown (in real time, so a ready
// bomb still glows behind the pause menu).
class GlowPulse : public Behaviour {
 public:
  void Awake() override {
    if (auto* image = gameObject().GetComponent<Image>()) base_ = image->color.a;
  }
  void Update() override {
    auto* image = gameObject().GetComponent<Image>();
    if (!image) return;
    float t = static_cast<float>(gameObject().engine().unscaledTime());
    image->color.a = base_ * (0.7f + 0.3f * std::sin(t * 5.f));
  }

 private:
  float base_ = 1;
};

// ---------------------------------------------------------------- art

// A round bomb with a cap, a curled fuse and a spark, on transparent ground.
TexturePtr BombIcon() {
  static TexturePtr icon = Texture::Make(128, 128, [](int x, int y) {
    Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    Color out{0, 0, 0, 0};
    // Fuse: a thick arc from the cap up to the spark.
    {
      Vec2 c{104, 42};
      float d = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - 22.f);
      bool onArc = p.x < c.x && p.y < c.y + 4;
      if (onArc) out = Over(out, Color::FromHex("#C98B4A").WithAlpha(1 - Smooth(3.f, 4.5f, d)));
    }
    // Cap.
    {
      Vec2 c{84, 44};
      Vec2 q{(p.x - c.x + p.y - c.y) * 0.7071f, (p.y - c.y - p.x + c.x) * 0.7071f};
      float d = std::max(std::fabs(q.x) - 13.f, std::fabs(q.y) - 9.f);
      out = Over(out, Color::FromHex("#8A90A8").WithAlpha(1 - Smooth(-0.75f, 0.75f, d)));
    }
    // Body with a soft highlight.
    {
      Vec2 c{58, 74};
      float r = std::hypot(p.x - c.x, p.y - c.y);
      float a = 1 - Smooth(41.f, 42.5f, r);
      float light = std::clamp(1 - std::hypot(p.x - 44, p.y - 58) / 40.f, 0.f, 1.f);
      Color body = Color::Lerp(Color::FromHex("#272A3C"), Color::FromHex("#6C7396"), light * light);
      out = Over(out, body.WithAlpha(a));
      float spec = 1 - Smooth(4.f, 8.f, std::hypot(p.x - 42, p.y - 56));
      out = Over(out, Color{1, 1, 1, 0.8f * spec * a});
    }
    // Spark: a glowing star at the fuse's end.
    {
      Vec2 c{104, 20};
      float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
      float star = std::min(dx * dy, std::fabs(dx - dy) * (dx + dy) * 0.5f);
      float r = std::hypot(dx, dy);
      float glow = std::clamp(1 - r / 18.f, 0.f, 1.f);
      out = Over(out, Color::FromHex("#FF8A2A").WithAlpha(glow * glow));
      float core = (1 - Smooth(10.f, 40.f, star)) * (1 - Smooth(10.f, 17.f, r));
      out = Over(out, Color::FromHex("#FFF2A8").WithAlpha(std::max(core, 1 - Smooth(4.f, 6.f, r))));
    }
    return out;
  });
  return icon;
}

// ---------------------------------------------------------------- the play screen

struct Hud {
  Text* score = nullptr;
  Button* setting = nullptr;
  Button* bomb = nullptr;
  GameObject* glow = nullptr;
  GameObject* fx = nullptr;
  Slider* meter = nullptr;
  Text* readout = nullptr;
};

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

Hud BuildHud(Engine& engine, Transform& canvas) {
  Hud hud;
  // Score chip, top left.
  GameObject& chip = Element(engine, "ScoreChip", canvas);
  RectTransform& chipRect = Rt(chip);
  chipRect.AnchorAt({0, 1}, {300, 136});
  chipRect.offset = {kMargin, -kMargin};
  Image& chipFace = chip.AddComponent<Image>();
  chipFace.color = theme::kChip;
  chipFace.cornerRadius = 40;
  chipFace.outlineWidth = 2;
  chipFace.outlineColor = theme::kCardEdge;
  GameObject& caption = Element(engine, "ScoreCaption", chip.transform());
  PlaceCentre(caption, {0.5f, 1}, {0, -30}, {260, 40});
  AddLabel(caption, "SCORE", 28, theme::kMuted, true);
  GameObject& score = Element(engine, "Score_Text", chip.transform());
  PlaceCentre(score, {0.5f, 0}, {0, 46}, {270, 76});
  hud.score = &AddLabel(score, "0", 64, theme::kText, true);
  hud.score->shrinkToFit = true;
  hud.score->shadowColor = theme::kTextShadow;

  // Settings (pause) button, top right.
  GameObject& setting = Element(engine, "button_Setting", canvas);
  PlaceCentre(setting, {1, 1}, {-kMargin - 68, -kMargin - 68}, {136, 136});
  Face(setting, theme::kChip, 68, kLook).shadowColor = Color{0, 0, 0, 0};
  hud.setting = &setting.AddComponent<Button>();
  Label(engine, "button_Setting_Icon", setting.transform(), "\u275A\u275A", 50, theme::kText, true);

  // Bomb skill beside it: glow, sparks, button, and the meter with its readout below.
  GameObject& skill = Element(engine, "SkillGroup", canvas);
  RectTransform& skillRect = Rt(skill);
  skillRect.AnchorAt({1, 1}, {180, 220});
  skillRect.offset = {-kMargin - 136 - 28, -kMargin + 6};
  const Vec2 bombCentre{0, -84};

  GameObject& glow = Element(engine, "button_Glow", skill.transform());
  PlaceCentre(glow, {0.5f, 1}, bombCentre, {176, 176});
  Image& glowImage = glow.AddComponent<Image>();
  glowImage.color = theme::kGold.WithAlpha(0.9f);
  glowImage.cornerRadius = 87;
  glowImage.shadowColor = theme::kGold;
  glowImage.shadowOffset = {0, 0};
  glowImage.shadowBlur = 48;
  glowImage.raycastTarget = false;
  glow.AddComponent<GlowPulse>();
  glow.SetActive(false);
  hud.glow = &glow;

  GameObject& fx = Element(engine, "button_FX", skill.transform());
  PlaceCentre(fx, {0.5f, 1}, bombCentre, {150, 150});
  AddSparks(fx, {theme::kGold, Color::FromHex("#FFE9A6"), Color::FromHex("#FF9A3D")}, 22);
  GameObject& fxInner = engine.CreateObject("button_FX_Embers", &fx.transform());
  AddSparks(fxInner, {Color{1, 1, 1, 1}, theme::kTeal}, 10).size = 0.12f;
  fx.AddComponent<FollowElementInWorld>();
  fx.AddComponent<SparkleLoop>();
  fx.SetActive(false);
  hud.fx = &fx;

  GameObject& bomb = Element(engine, "Skill_BoomButton", skill.transform());
  PlaceCentre(bomb, {0.5f, 1}, bombCentre, {150, 150});
  Face(bomb, Color::FromHex("#3F47A0"), 75, kLook);
  hud.bomb = &bomb.AddComponent<Button>();
  GameObject& icon = Element(engine, "Skill_BoomButton_Icon", bomb.transform());
  PlaceCentre(icon, {0.5f, 0.5f}, {2, 2}, {112, 112});
  Image& iconImage = icon.AddComponent<Image>();
  iconImage.texture = BombIcon();
  iconImage.raycastTarget = false;

  GameObject& meter = Element(engine, "Skill_Slider", skill.transform());
  PlaceCentre(meter, {0.5f, 0}, {0, 24}, {176, 42});
  Slider& slider = meter.AddComponent<Slider>();
  slider.SetMaxValue(100);
  slider.SetMinValue(0);
  slider.SetValueWithoutNotify(0);
  slider.interactable = false;
  slider.backgroundColor = theme::kChip.WithAlpha(0.8f);
  slider.fillColor = theme::kGold;
  slider.fillInset = 5;
  hud.meter = &slider;
  Text& readout = Label(engine, "Skill_Num_Text", meter.transform(), "0/100", 26, theme::kText, true);
  readout.outlineWidth = 3;
  readout.outlineColor = Color{0.1f, 0.08f, 0.2f, 0.9f};
  hud.readout = &readout;
  return hud;
}

void BuildSettingMenu(Engine& engine, Transform& canvas, UIManager& ui) {
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "SettingMenu", canvas, {780, 800}, kLook, card);
  CardLine(engine, "SettingMenu_Title", *card, 110, {560, 100}, "PAUSED", 76, theme::kText, true, kLook);
  Button& close = PillButton(engine, "button_SettingMenu_Close", card->transform(), {1, 1}, {-84, -84}, {104, 104},
                             Color{1, 1, 1, 0.14f}, "\u2715", theme::kText, 46, kLook);
  close.gameObject().GetComponent<Image>()->shadowColor = Color{0, 0, 0, 0};
  const Vec2 size{600, 140};
  Button& resume = PillButton(engine, "button_SettingMenu_Continue", card->transform(), {0.5f, 1}, {0, -280}, size,
                              theme::kGreen, "\u25B6  CONTINUE", theme::kText, 54, kLook);
  Button& restart = PillButton(engine, "button_SettingMenu_Restart", card->transform(), {0.5f, 1}, {0, -460}, size,
                               theme::kBlue, "\u21BB  RESTART", theme::kText, 54, kLook);
  Button& home = PillButton(engine, "button_SettingMenu_Home", card->transform(), {0.5f, 1}, {0, -640}, size,
                            theme::kCoral, "\u2302  HOME", theme::kText, 54, kLook);
  panel.SetActive(false);
  ui.SettingMenu = &panel;
  ui.button_SettingMenu_Close = &close;
  ui.button_SettingMenu_Continue = &resume;
  ui.button_SettingMenu_Restart = &restart;
  ui.button_SettingMenu_Home = &home;
}

void BuildReviveOffer(Engine& engine, Transform& canvas, UIManager& ui) {
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "WatchAds_Menu", canvas, {820, 820}, kLook, card);
  CardLine(engine, "WatchAds_Menu_Title", *card, 120, {700, 100}, "OUT OF ROOM!", 76, theme::kText, true, kLook);
  Text& body = CardLine(engine, "WatchAds_Menu_Body", *card, 290, {660, 170},
                        "Watch a short video to clear the box and keep your score.", 42, theme::kMuted, false, kLook);
  body.wrap = true;
  Button& revive = PillButton(engine, "button_WatchAds_respwan", card->transform(), {0.5f, 1}, {0, -510}, {620, 150},
                              theme::kGold, "\u25B6  REVIVE", theme::kGoldText, 60, kLook);
  GameObject& badge = Element(engine, "button_WatchAds_respwan_Badge", revive.gameObject().transform());
  PlaceCentre(badge, {1, 1}, {-18, -6}, {96, 56});
  Image& badgeFace = badge.AddComponent<Image>();
  badgeFace.color = theme::kCoral;
  badgeFace.cornerRadius = 28;
  badgeFace.raycastTarget = false;
  Label(engine, "button_WatchAds_respwan_BadgeText", badge.transform(), "AD", 30, theme::kText, true);

  Button& decline = TextButton(engine, "no_Thanks_Text", card->transform(), {0, -700}, {440, 100}, "No, thanks", 44,
                               theme::kMuted, false);
  panel.SetActive(false);
  ui.WatchAds_Menu = &panel;
  ui.button_WatchAds_respwan = &revive;
  ui.no_Thanks_Text = &decline;
}

void BuildEndScreen(Engine& engine, Transform& canvas, UIManager& ui) {
  GameObject* card = nullptr;
  GameObject& panel = ModalPanel(engine, "endMenu", canvas, {840, 1220}, kLook, card);
  CardLine(engine, "endMenu_Title", *card, 110, {700, 100}, "GAME OVER", 80, theme::kText, true, kLook);
  CardLine(engine, "endMenu_ScoreCaption", *card, 220, {500, 50}, "SCORE", 34, theme::kMuted, true, kLook);
  Text& now = CardLine(engine, "text_NowScore", *card, 320, {700, 140}, "0", 128, theme::kText, true, kLook);
  now.shrinkToFit = true;

  GameObject& best = Element(engine, "endMenu_BestChip", card->transform());
  PlaceCentre(best, {0.5f, 1}, {0, -465}, {520, 96});
  Image& bestFace = best.AddComponent<Image>();
  bestFace.color = theme::kChip;
  bestFace.cornerRadius = 48;
  GameObject& bestCaption = Element(engine, "endMenu_BestCaption", best.transform());
  Rt(bestCaption).StretchBetween({0, 0}, {0.5f, 1}, 36, 0, 0, 0);
  AddLabel(bestCaption, "\u2605 BEST", 38, theme::kGold, true).horizontalAlign = Text::HorizontalAlign::Left;
  GameObject& bestValue = Element(engine, "text_BestScore", best.transform());
  Rt(bestValue).StretchBetween({0.5f, 0}, {1, 1}, 0, 0, 36, 0);
  Text& bestText = AddLabel(bestValue, "0", 48, theme::kGold, true);
  bestText.horizontalAlign = Text::HorizontalAlign::Right;
  bestText.shrinkToFit = true;

  CardLine(engine, "endMenu_BeatCaption", *card, 590, {600, 50}, "YOU BEAT", 34, theme::kMuted, true, kLook);
  Text& content = CardLine(engine, "text_content", *card, 665, {600, 100}, "0.0%", 84, theme::kTeal, true, kLook);
  content.shrinkToFit = true;
  CardLine(engine, "endMenu_BeatTail", *card, 745, {700, 56}, "of players worldwide", 38, theme::kMuted, false, kLook);

  Button& again = PillButton(engine, "button_Endmenu_Restart", card->transform(), {0.5f, 1}, {0, -900}, {640, 150},
                             theme::kGreen, "\u21BB  PLAY AGAIN", theme::kText, 58, kLook);
  Button& share = PillButton(engine, "button_Endmenu_Share", card->transform(), {0.5f, 1}, {-165, -1080}, {310, 130},
                             theme::kBlue, "\u2197  SHARE", theme::kText, 46, kLook);
  Button& rate = PillButton(engine, "button_Endmenu_Good", card->transform(), {0.5f, 1}, {165, -1080}, {310, 130},
                            theme::kGold, "\u2605  RATE", theme::kGoldText, 46, kLook);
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
    root.AddComponent<RectTransform>().AnchorAt({0.5f, 0.5f}, {360, 110});
    Text& t = AddLabel(root, "+0", 64, Color::FromHex("#FFD54A"), true);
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
  for (auto& o : engine.objects())
    if (!o->destroyed() && o->CompareTag("MainCamera"))
      if (auto* camera = o->GetComponent<Camera>()) return camera;
  return nullptr;
}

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

void BuildMainGameScreens(Engine& engine, const ContentOptions& /*options*/) {
  GameObject& canvasObject = engine.CreateObject("PlayCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kPlayCanvasOrder;
  Transform& root = canvasObject.transform();

  Hud hud = BuildHud(engine, root);
  auto& ui = canvasObject.AddComponent<UIManager>();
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
