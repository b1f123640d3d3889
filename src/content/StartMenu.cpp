#include "content/StartMenu.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/Curtain.h"
#include "content/MainGameBoard.h"
#include "content/Paint.h"
#include "content/Skins.h"
#include "content/UiBuild.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/Camera.h"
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

using paint::Over;
using paint::SegmentDistance;
using paint::Smooth;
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
// Deep enough along z that no orb slips past a wall.
constexpr float kWallDepth = 4;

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

// ---------------------------------------------------------------- icon art

// Signed distance to a convex polygon given clockwise on screen (y down), negative inside.
float ConvexDistance(Vec2 p, std::initializer_list<Vec2> points) {
  const Vec2* v = points.begin();
  size_t n = points.size();
  float d = -1e9f;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = v[i], b = v[(i + 1) % n];
    Vec2 e = b - a;
    float len = e.Length();
    // Outward normal of an edge that runs clockwise on screen.
    Vec2 normal{e.y / len, -e.x / len};
    Vec2 ap = p - a;
    d = std::max(d, ap.x * normal.x + ap.y * normal.y);
  }
  return d;
}

// Glyph coverage at a point of the -1..1 square (y down): 0 outside, 1 inside.
using Glyph = std::function<float(Vec2 p, float aa)>;

float Speaker(Vec2 p, float aa) {
  float body = ConvexDistance(p, {{-0.50f, -0.20f}, {-0.22f, -0.20f}, {-0.22f, 0.20f}, {-0.50f, 0.20f}});
  float cone = ConvexDistance(p, {{-0.26f, -0.20f}, {0.06f, -0.48f}, {0.06f, 0.48f}, {-0.26f, 0.20f}});
  float d = std::min(body, cone);
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

float SpeakerOn(Vec2 p, float aa) {
  float cover = Speaker(p, aa);
  const Vec2 c{0.06f, 0};
  Vec2 q = p - c;
  float angle = std::atan2(q.y, q.x);
  if (std::fabs(angle) < 0.85f && q.x > 0) {
    float r = q.Length();
    for (float radius : {0.26f, 0.46f}) {
      float d = std::fabs(r - radius) - 0.065f;
      cover = std::max(cover, 1 - Smooth(-aa * 0.5f, aa * 0.5f, d));
    }
  }
  return cover;
}

float SpeakerOff(Vec2 p, float aa) {
  float cover = Speaker(p, aa);
  const Vec2 c{0.40f, 0};
  const float h = 0.17f;
  float d = std::min(SegmentDistance(p, {c.x - h, c.y - h}, {c.x + h, c.y + h}),
                     SegmentDistance(p, {c.x - h, c.y + h}, {c.x + h, c.y - h})) -
            0.065f;
  return std::max(cover, 1 - Smooth(-aa * 0.5f, aa * 0.5f, d));
}

float Power(Vec2 p, float aa) {
  float r = p.Length();
  float ring = std::fabs(r - 0.42f) - 0.075f;
  // The ring opens at the top (y down: negative y), where the bar stands.
  float angleFromUp = std::atan2(p.x, -p.y);
  if (std::fabs(angleFromUp) < 0.62f) ring = 1;
  float bar = SegmentDistance(p, {0, -0.56f}, {0, -0.10f}) - 0.075f;
  float d = std::min(ring, bar);
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

float Play(Vec2 p, float aa) {
  float d = ConvexDistance(p, {{-0.30f, -0.46f}, {0.52f, 0.0f}, {-0.30f, 0.46f}});
  return 1 - Smooth(-aa * 0.5f, aa * 0.5f, d);
}

// A square icon face: a vertical gradient of `face` with a white glyph and its soft shadow.
// The button's rounded corners turn the square into a disc.
TexturePtr IconFace(Color face, const Glyph& glyph, float glyphScale) {
  constexpr int kSize = 192;
  return Texture::Make(kSize, kSize, [face, glyph, glyphScale](int x, int y) {
    const float c = kSize * 0.5f;
    Vec2 p{(static_cast<float>(x) + 0.5f - c) / c, (static_cast<float>(y) + 0.5f - c) / c};
    const float aa = 2.f / kSize / glyphScale;
    float t = static_cast<float>(y) / kSize;
    Color out = Color::Lerp(face * 1.12f, face * 0.86f, t);
    out.a = 1;
    float shadow = glyph(Vec2{p.x, p.y - 0.05f} * (1 / glyphScale), aa * 3);
    out = Over(out, Color{0, 0, 0, 0.22f * shadow});
    out = Over(out, Color{1, 1, 1, glyph(p * (1 / glyphScale), aa)});
    return out;
  });
}

// A white disc holding a glyph in `ink`, on transparent ground.
TexturePtr GlyphDisc(Color ink, const Glyph& glyph) {
  constexpr int kSize = 160;
  return Texture::Make(kSize, kSize, [ink, glyph](int x, int y) {
    const float c = kSize * 0.5f;
    Vec2 p{(static_cast<float>(x) + 0.5f - c) / c, (static_cast<float>(y) + 0.5f - c) / c};
    const float aa = 2.f / kSize;
    float disc = 1 - Smooth(0.98f - aa, 0.98f, p.Length());
    Color out{1, 1, 1, disc};
    out = Over(out, ink.WithAlpha(disc * glyph(p * (1 / 0.75f), aa / 0.75f)));
    return out;
  });
}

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

// The walls hang off the view's edges: the side walls down from a top corner, the floor below
// its origin and the ceiling above it. The floor and ceiling are two units wide before the
// controller stretches them by the view height, so they span a landscape view as well.
enum class WallSide { Left, Right, Floor, Ceiling };

PrefabRef MakeWall(WallSide side) {
  auto p = std::make_shared<Prefab>();
  const char* names[] = {"Wall_L_3D", "Wall_R_3D", "Wall_D_3D", "Wall_U_3D"};
  p->name = names[static_cast<int>(side)];
  p->build = [side](GameObject& root) {
    switch (side) {
      case WallSide::Left:
        root.AddComponent<BoxCollider>(Vec3{1, 1, kWallDepth}).SetCenter({-0.5f, -0.5f, 0});
        break;
      case WallSide::Right:
        root.AddComponent<BoxCollider>(Vec3{1, 1, kWallDepth}).SetCenter({0.5f, -0.5f, 0});
        break;
      case WallSide::Floor:
        root.AddComponent<BoxCollider>(Vec3{2, 1, kWallDepth}).SetCenter({0, -0.5f, 0});
        break;
      case WallSide::Ceiling:
        root.AddComponent<BoxCollider>(Vec3{2, 1, kWallDepth}).SetCenter({0, 0.5f, 0});
        break;
    }
  };
  return p;
}

// Orbs of the first 3D skin, big ones first, spread over the upper part of the view. They fall
// and pile up once the controller switches them on, then roll wherever the phone tilts.
GameObject& MakeFruits(Engine& engine) {
  GameObject& fruits = engine.CreateObject("Fruits");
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
    o.transform().SetLocalPosition({orb.x, orb.y, 0});
    o.transform().SetLocalRotation(Quat::Euler(orb.x * 40, orb.y * 55, orb.level * 30.f));
    const float r = ItemRadius(orb.level);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetMass(r * r * 4);
    body.SetFreezePositionZ(true);
    auto& collider = o.AddComponent<SphereCollider>(r);
    collider.SetRestitution(0.25f);
    collider.SetFriction(0.4f);
    GameObject& model = engine.CreateObject("Model", &o.transform());
    auto& sphere = model.AddComponent<SphereModel>();
    sphere.radius = r;
    sphere.texture = Skins::SphereTexture(0, orb.level, orb.level < 3 ? Skins::Paint::Now : Skins::Paint::Soon);
  }
  fruits.SetActive(false);
  // The orbs asked for "soon", a little every frame; the curtain hides them while they get
  // their pixels.
  TexturePainter::AddPainter(engine);
  return fruits;
}

void MakeCameraAndBackdrop(Engine& engine) {
  auto& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = kCameraSize;
  camera.backgroundColor = Color::FromHex("#23284A");

  auto& backdrop = engine.CreateObject("Backdrop");
  backdrop.transform().SetPosition({0, 0, 20});
  auto& sprite = backdrop.AddComponent<SpriteRenderer>();
  sprite.sprite = Skins::Backdrop();
  // Wide enough for a landscape window as well.
  sprite.size = {kCameraSize * 8, kCameraSize * 2};
  sprite.sortingOrder = -100;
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
  discImage.texture = GlyphDisc(brand::kGoldDeep, Play);
  // Only a look: presses on the disc reach the start button under it.
  discImage.raycastTarget = false;
  disc.AddComponent<Button>().interactable = false;
  GameObject& startLabel = Element(engine, "button_Start_Label", start.transform());
  Rt(startLabel).StretchBetween({0, 0}, {1, 1}, 190, 0, 60, 0);
  AddLabel(startLabel, {.text = "PLAY", .size = 92, .color = brand::kInk, .bold = true}).shrinkToFit = true;

  // Sound switch and quit, side by side below start.
  TexturePtr soundOn = IconFace(theme::kSoundOn, SpeakerOn, 0.62f);
  TexturePtr soundOff = IconFace(theme::kSoundOff, SpeakerOff, 0.62f);
  Button& sound = IconButton(engine, "button_Sound", canvas, {-130, -210}, 170, soundOn);
  Button& quit = IconButton(engine, "button_Quit", canvas, {130, -210}, 170, IconFace(theme::kQuit, Power, 0.62f));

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
  MakeCameraAndBackdrop(engine);
  GameObject& fruits = MakeFruits(engine);

  GameObject& canvasObject = engine.CreateObject("MenuCanvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.sortingOrder = kMenuCanvasOrder;
  Transform& root = canvasObject.transform();

  auto& menu = engine.CreateObject("StartManager").AddComponent<StartManager>();
  menu.Fruits = &fruits;
  menu.Wall_L_3D = MakeWall(WallSide::Left);
  menu.Wall_R_3D = MakeWall(WallSide::Right);
  menu.Wall_D_3D = MakeWall(WallSide::Floor);
  menu.Wall_U_3D = MakeWall(WallSide::Ceiling);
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

}  // namespace orb
