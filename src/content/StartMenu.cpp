#include "content/StartMenu.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/Brand.h"
#include "content/Curtain.h"
#include "content/Icons.h"
#include "content/MainGameBoard.h"
#include "content/Skins.h"
#include "content/Stage.h"
#include "content/UiBuild.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ResetAllData.h"
#include "screens/StartManager.h"
#include "services/BannerAdsManager.h"
#include "services/Save.h"

namespace orb {
namespace {

using ui_build::AddLabel;
using ui_build::CardLine;
using ui_build::Element;
using ui_build::Face;
using ui_build::ModalPanel;
using ui_build::PillButton;
using ui_build::PlaceCentre;
using ui_build::Rt;
using ui_build::TextButton;

constexpr float kCameraSize = 5;
// The widest window shape the menu is made for (width over height); the backdrop, the floor
// and the ceiling reach across it.
constexpr float kWidestAspect = 24;
// The floor's and ceiling's width before the controller stretches them by the view height, so
// that they span the widest view: an orb rolling to the side wall never drops past the floor's end.
constexpr float kFloorWidth = kWidestAspect;
// Half the width of the view the orbs' places are authored for (a 9:16 portrait phone).
constexpr float kAuthoredHalfWidth = kCameraSize * 9 / 16;

namespace theme {
const Color kScrim{0.03f, 0.04f, 0.10f, 0.70f};
const Color kCard = Color::FromHex("#30367A");
const Color kCardEdge{1, 1, 1, 0.10f};
const Color kChip{0.08f, 0.09f, 0.22f, 0.60f};
const Color kShadow{0, 0, 0, 0.35f};
const Color kTextShadow{0, 0, 0, 0.40f};
const Color kSoundOn = Color::FromHex("#4F8CFF");
const Color kSoundOff = Color::FromHex("#5D6488");
const Color kQuit = Color::FromHex("#FF6F7D");
}  // namespace theme

// How this scene's widgets differ from the other scene's.
const ui_build::Look kLook{.faceOutline = Color{1, 1, 1, 0.18f},
                           .faceShadow = theme::kShadow,
                           .faceShadowOffset = {0, -10},
                           .faceShadowBlur = 26,
                           .labelInset = 30,
                           .textShadow = theme::kTextShadow,
                           .scrim = theme::kScrim,
                           .card = theme::kCard,
                           .cardEdge = theme::kCardEdge};

// Keeps the sprite on its object as wide as the main camera's view, a little more, whenever
// the window changes.
class WidthOfTheView : public FitsTheWindow {
 protected:
  bool Fit(int width, int height) override {
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) return false;
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    sprite->size.x = 2 * kCameraSize * std::min(aspect, kWidestAspect) + 1;
    return true;
  }
};

// ---------------------------------------------------------------- painted art

// The menu's painted icons, the same for every visit of the menu: each is painted once for the
// run, on its first use or ahead of it (StartMenuArtAhead).
const TexturePtr& SoundOnIcon() {
  static const TexturePtr icon = IconFace(theme::kSoundOn, IconGlyph::SpeakerOn, 0.62f);
  return icon;
}
const TexturePtr& SoundOffIcon() {
  static const TexturePtr icon = IconFace(theme::kSoundOff, IconGlyph::SpeakerOff, 0.62f);
  return icon;
}
const TexturePtr& QuitIcon() {
  static const TexturePtr icon = IconFace(theme::kQuit, IconGlyph::Power, 0.62f);
  return icon;
}
const TexturePtr& PlayDisc() {
  static const TexturePtr disc = GlyphDisc(brand::kGoldDeep, IconGlyph::Play);
  return disc;
}

// The orbs of the box up to this level are painted before the menu's first frame; the bigger
// ones a little every frame while the curtain hides them.
constexpr int kOrbsPaintedAtOnce = 3;

// ---------------------------------------------------------------- widget builders

// A round button whose whole face is a painted icon texture.
Button& IconButton(Engine& engine, const std::string& name, Transform& parent, Vec2 at, float size,
                   TexturePtr icon) {
  GameObject& o = Element(engine, name, parent);
  PlaceCentre(o, {0.5f, 0.5f}, at, {size, size});
  Image& face = Face(o, Color{1, 1, 1, 1}, size * 0.5f, kLook);
  face.gradient = 0;
  face.texture = std::move(icon);
  return o.AddComponent<Button>();
}

// ---------------------------------------------------------------- the decorative box

// Orbs of the first 3D skin, big ones first, spread over the upper part of the view. They fall
// and pile up once the controller switches them on, then roll wherever the phone tilts.
GameObject& MakeFruits(Engine& engine) {
  GameObject& fruits = engine.CreateObject("Fruits");
  // A wider view spreads the orbs across it, so they fall on both sides of the menu in the
  // middle instead of piling up behind it.
  const float aspect = static_cast<float>(std::max(engine.screenWidth(), 1)) /
                       static_cast<float>(std::max(engine.screenHeight(), 1));
  const float spread = std::max(1.f, kCameraSize * aspect / kAuthoredHalfWidth * 0.8f);
  struct Orb {
    int level;
    float x, y;
  };
  const Orb orbs[] = {{5, -1.3f, 3.6f}, {5, 1.4f, 3.9f},  {4, 0.1f, 2.4f},  {4, -1.9f, 1.6f}, {3, 1.9f, 1.9f},
                      {3, -0.6f, 0.9f}, {2, 0.9f, 0.6f},  {2, 2.1f, 0.2f},  {1, -2.1f, 0.0f}, {1, -0.2f, -0.4f},
                      {0, 1.2f, -0.9f}, {0, -1.2f, -1.0f}, {1, 0.4f, -1.6f}, {0, -0.6f, -1.9f}};
  int index = 0;
  for (const Orb& orb : orbs) {
    GameObject& o = engine.CreateObject("Fruit_" + std::to_string(index++), &fruits.transform());
    o.transform().SetLocalPosition({orb.x * spread, orb.y, 0});
    o.transform().SetLocalRotation(Quat::Euler(orb.x * 40, orb.y * 55, orb.level * 30.f));
    const float r = ItemRadius(orb.level);
    o.AddComponent<Rigidbody>({.mass = r * r * 4, .freezePositionZ = true});
    auto& collider = o.AddComponent<SphereCollider>(r);
    collider.SetRestitution(0.25f);
    collider.SetFriction(0.4f);
    GameObject& model = engine.CreateObject("Model", &o.transform());
    auto& sphere = model.AddComponent<SphereModel>();
    sphere.radius = r;
    sphere.texture =
        Skins::SphereTexture(0, orb.level, orb.level < kOrbsPaintedAtOnce ? Skins::Paint::Now : Skins::Paint::Soon);
  }
  fruits.SetActive(false);
  // The orbs asked for "soon", a little every frame; the curtain hides them while they get
  // their pixels.
  TexturePainter::AddPainter(engine);
  return fruits;
}

// ---------------------------------------------------------------- the menu

void BuildMenu(Engine& engine, Transform& canvas, StartManager& menu) {
  // Logo: the brand emblem over the word mark.
  GameObject& emblem = Element(engine, "Logo_Emblem", canvas);
  PlaceCentre(emblem, {0.5f, 1}, {0, -240}, {300, 300});
  Image& emblemImage = emblem.AddComponent<Image>();
  emblemImage.texture = BrandEmblem(EmblemPart::Whole);
  emblemImage.raycastTarget = false;

  GameObject& title = Element(engine, "Logo_Title", canvas);
  PlaceCentre(title, {0.5f, 1}, {0, -500}, {1000, 190});
  Text& titleText = AddLabel(title, {.text = "Orblify3D", .size = 156, .color = brand::kText, .bold = true});
  titleText.shrinkToFit = true;
  titleText.outlineWidth = 6;
  titleText.outlineColor = brand::kNight;
  titleText.shadowColor = Color{0, 0, 0, 0.45f};
  titleText.shadowOffset = {0, -9};

  // Best score chip.
  GameObject& chip = Element(engine, "BestScoreChip", canvas);
  PlaceCentre(chip, {0.5f, 1}, {0, -680}, {660, 112});
  Image& chipFace = chip.AddComponent<Image>();
  chipFace.color = theme::kChip;
  chipFace.cornerRadius = 56;
  chipFace.outlineWidth = 2;
  chipFace.outlineColor = theme::kCardEdge;
  chipFace.raycastTarget = false;
  GameObject& best = Element(engine, "text_BestScore", chip.transform());
  Rt(best).StretchBetween({0, 0}, {1, 1}, 40, 0, 40, 0);
  Text& bestText = AddLabel(best, {.text = "BestScore:  0", .size = 52, .color = brand::kGold, .bold = true});
  bestText.shrinkToFit = true;
  bestText.shadowColor = theme::kTextShadow;

  // Start: a gold pill whose first child is the play disc. Both are authored disabled; the
  // controller enables them 0.8 s after the scene starts.
  GameObject& start = Element(engine, "button_Start", canvas);
  PlaceCentre(start, {0.5f, 0.5f}, {0, 40}, {660, 200});
  Face(start, brand::kGold, 100, kLook);
  Button& startButton = start.AddComponent<Button>();
  startButton.interactable = false;
  GameObject& disc = Element(engine, "button_Start_Icon", start.transform());
  PlaceCentre(disc, {0, 0.5f}, {104, 0}, {148, 148});
  Image& discImage = disc.AddComponent<Image>();
  discImage.texture = PlayDisc();
  // Only a look: presses on the disc reach the start button under it.
  discImage.raycastTarget = false;
  disc.AddComponent<Button>().interactable = false;
  GameObject& startLabel = Element(engine, "button_Start_Label", start.transform());
  Rt(startLabel).StretchBetween({0, 0}, {1, 1}, 190, 0, 60, 0);
  AddLabel(startLabel, {.text = "PLAY", .size = 92, .color = brand::kInk, .bold = true}).shrinkToFit = true;

  // Sound switch and quit, side by side below start.
  const TexturePtr& soundOn = SoundOnIcon();
  const TexturePtr& soundOff = SoundOffIcon();
  Button& sound = IconButton(engine, "button_Sound", canvas, {-130, -210}, 170, soundOn);
  Button& quit = IconButton(engine, "button_Quit", canvas, {130, -210}, 170, QuitIcon());

  menu.button_Start = &startButton;
  menu.button_Sound = &sound;
  menu.button_Quit = &quit;
  menu.text_BestScore = &bestText;
  menu.sprite_Sound_On = soundOn;
  menu.sprite_Sound_Off = soundOff;
}

// A full-screen prompt that takes every pointer event beneath it: title, stars, a line of text,
// the rate button and a quiet way out.
struct Prompt {
  GameObject* panel = nullptr;
  Button* rate = nullptr;
  Button* no = nullptr;
};

// The words and object names of one prompt.
struct PromptDef {
  std::string name;
  std::string title;
  std::string body;
  std::string rateName;
  std::string rateLabel;
  std::string noName;
  std::string noLabel;
};

Prompt BuildPrompt(Engine& engine, Transform& canvas, const PromptDef& def) {
  GameObject* cardObject = nullptr;
  GameObject& panel = ModalPanel(engine, def.name, canvas, {860, 940}, cardObject, kLook);
  GameObject& card = *cardObject;
  CardLine(card,
           {.name = def.name + "_Title",
            .y = 130,
            .box = {760, 110},
            .text = def.title,
            .size = 66,
            .color = brand::kText,
            .bold = true},
           kLook)
      .shrinkToFit = true;
  Text& stars = CardLine(card,
                         {.name = def.name + "_Stars",
                          .y = 270,
                          .box = {700, 120},
                          .text = "\u2605\u2605\u2605\u2605\u2605",
                          .size = 96,
                          .color = brand::kGold},
                         kLook);
  stars.shadowColor = Color{0, 0, 0, 0.3f};
  CardLine(
      card,
      {.name = def.name + "_Body", .y = 440, .box = {720, 180}, .text = def.body, .size = 42, .color = brand::kMuted},
      kLook)
      .wrap = true;

  Prompt prompt;
  prompt.panel = &panel;
  prompt.rate = &PillButton(engine, def.rateName, card.transform(),
                            {.at = {0, -650},
                             .size = {640, 150},
                             .face = brand::kGold,
                             .label = def.rateLabel,
                             .labelColor = brand::kInk,
                             .fontSize = 56},
                            kLook);
  prompt.no = &TextButton(engine, def.noName, card.transform(),
                          {.at = {0, -818},
                           .size = {460, 100},
                           .label = {.text = def.noLabel, .size = 46, .color = brand::kMuted, .bold = true}});
  panel.SetActive(false);
  return prompt;
}

}  // namespace

void BuildStartMenu(Engine& engine) {
  MakeMainCamera(engine, kCameraSize, Color::FromHex("#23284A"));
  // As wide as the window's view, whatever its shape (a wider quad than the view costs a
  // software renderer the pixels it clips).
  MakeBackdrop(engine, {kCameraSize * 2, kCameraSize * 2}).AddComponent<WidthOfTheView>();
  GameObject& fruits = MakeFruits(engine);

  GameObject& canvasObject = engine.CreateObject("MenuCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kMenuCanvasOrder;
  Transform& root = canvasObject.transform();

  auto& menu = engine.CreateObject("StartManager").AddComponent<StartManager>();
  menu.Fruits = &fruits;
  menu.Wall_L_3D = MakeWallTemplate(WallSide::Left, true, kFloorWidth);
  menu.Wall_R_3D = MakeWallTemplate(WallSide::Right, true, kFloorWidth);
  menu.Wall_D_3D = MakeWallTemplate(WallSide::Floor, true, kFloorWidth);
  menu.Wall_U_3D = MakeWallTemplate(WallSide::Ceiling, true, kFloorWidth);
  BuildMenu(engine, root, menu);

  Prompt rate = BuildPrompt(engine, root,
                            {.name = "Rate_Menu",
                             .title = "Enjoying Orblify3D?",
                             .body = "A quick rating helps other players find the game.",
                             .rateName = "button_Rate",
                             .rateLabel = "\u2605  RATE NOW",
                             .noName = "button_No",
                             .noLabel = "Not now"});
  menu.Rate_Menu = rate.panel;
  menu.button_Rate = rate.rate;
  menu.button_No = rate.no;
  Prompt quit = BuildPrompt(engine, root,
                            {.name = "Rate_Menu_Quit",
                             .title = "Leaving already?",
                             .body = "Enjoyed it? A quick rating before you go means a lot.",
                             .rateName = "button_Rate_Quit",
                             .rateLabel = "\u2605  RATE & QUIT",
                             .noName = "button_No_Quit",
                             .noLabel = "Just quit"});
  menu.Rate_Menu_Quit = quit.panel;
  menu.button_Rate_Quit = quit.rate;
  menu.button_No_Quit = quit.no;

  engine.CreateObject("BannerAdsManager").AddComponent<BannerAdsManager>().TEST_ADS = true;
  engine.CreateObject("Save").AddComponent<Save>();
  engine.CreateObject("ResetAllData").AddComponent<ResetAllData>();
  AddCurtain(engine);
}

namespace {
template <int kLevel>
void PaintOrbAhead() {
  static_assert(kLevel < kOrbsPaintedAtOnce);
  Skins::SphereTexture(0, kLevel, Skins::Paint::Now);
}
}  // namespace

std::vector<void (*)()> StartMenuArtAhead() {
  static_assert(kOrbsPaintedAtOnce == 3, "one piece per orb painted at once");
  return {[] { BrandEmblem(EmblemPart::Whole); },
          [] { SoundOnIcon(); },
          [] { QuitIcon(); },
          [] { PlayDisc(); },
          [] { SoundOffIcon(); },
          PaintOrbAhead<0>,
          PaintOrbAhead<1>,
          PaintOrbAhead<2>};
}

}  // namespace orb
