/*
 * Fills the scene being built with the play board: its view, the drop point, the dashed line, a
 * screen-wide input button and a manager holding the catalogue of items, bursts and walls. Items
 * and bursts are templates: their Make functions return a Prefab whose build callback dresses an
 * object later. BuildMainGameBoard first sets the sprite scale, then creates the scene objects the
 * manager points to, and last fills the manager's lists. Skin set and level serve as positions in
 * those lists, so levels must be appended in rising order.
 */
#include "content/MainGameBoard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/BoardGuides.h"
#include "content/PlayField.h"
#include "content/Skins.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SphereModel.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

namespace orb {
namespace {

constexpr float kDropPointY = 4.2f;

Color ToColor(Vec3 c, float a = 1) { return {c.x, c.y, c.z, a}; }

// ---------------------------------------------------------------- templates

PrefabRef MakeBurst(int skin, int level) {
  auto p = std::make_shared<Prefab>();
  p->name = "CombineParticle_" + std::to_string(level);
  float r = ItemRadius(level);
  Vec3 c = Skins::LevelColour(skin, level);
  // The callback may run long after this function has returned, so it captures by value. Level 0
  // (radius 0.26) gives 24 sparks at speeds 2.26 to 5.28; level 10 (radius about 1.61) gives 64 at
  // about 3.61 to 9.33.
  p->build = [c, r, level](GameObject& root) {
    auto& burst = root.AddComponent<ParticleBurst>();
    burst.count = 24 + level * 4;
    Color base = ToColor(c);
    burst.colors = {base, Color::Lerp(base, Color{}, 0.45f), Color::Lerp(base, Color{}, 0.8f),
                    Color::Lerp(base, Color{0, 0, 0, 1}, 0.25f)};
    // Larger orbs throw farther and bigger sparks.
    burst.minSpeed = 2 + r;
    burst.maxSpeed = 4.5f + r * 3;
    burst.size = 0.16f + r * 0.18f;
    burst.maxLifetime = 0.8f;
    burst.deactivateWhenDone = true;
  };
  return p;
}

// The 2D body of a level, shared by both 2D skin sets (the skin supplies the sprite).
PrefabRef MakeItemBody2D(int level, const PrefabRef& burst) {
  auto p = std::make_shared<Prefab>();
  p->name = "Item2D_" + std::to_string(level);
  float r = ItemRadius(level);
  p->build = [r, level, burst](GameObject& root) {
    root.SetTag("ITEM");
    root.AddComponent<Rigidbody2D>({.type = Rigidbody2D::BodyType::Kinematic, .mass = 1});
    root.AddComponent<CircleCollider2D>(r);
    auto& sprite = root.AddComponent<SpriteRenderer>();
    // The size follows the collision radius so that picture and collider agree. No sprite is
    // assigned here; an object built from this template alone has no picture until one is set from
    // the skin's list.
    float size = Skins::SpriteWorldSize(r);
    sprite.size = {size, size};
    auto& ball = root.AddComponent<BallItem>();
    ball.score = ItemScore(level);
    ball.canBeDestoryByCode = true;
    ball.CombineParticle = burst;
    ball.state = BallItem::_State::WaitDrop;
  };
  return p;
}

// A complete 3D item of one skin: sphere body, record, and the model as the first child.
PrefabRef MakeItem3D(int skin, int level, const PrefabRef& burst, Skins::Paint when) {
  auto p = std::make_shared<Prefab>();
  p->name = "Item3D_" + std::to_string(skin) + "_" + std::to_string(level);
  float r = ItemRadius(level);
  // Requested once while the template is made, so objects built from it share one texture.
  TexturePtr texture = Skins::SphereTexture(skin, level, when);
  p->build = [r, level, burst, texture](GameObject& root) {
    root.SetTag("ITEM");
    auto& model = root.engine().CreateObject("Model", &root.transform());
    auto& sphere = model.AddComponent<SphereModel>();
    sphere.radius = r;
    sphere.texture = texture;
    // Freezing z keeps the spheres in one plane, so they pile up only sideways and upwards, as in
    // the 2D mode.
    root.AddComponent<Rigidbody>({.mass = 1, .freezePositionZ = true});
    auto& collider = root.AddComponent<SphereCollider>(r);
    auto& ball = root.AddComponent<BallItem>();
    ball.score = ItemScore(level);
    ball.canBeDestoryByCode = true;
    ball.CombineParticle = burst;
    ball.sphereCollider = &collider;
    ball.state = BallItem::_State::WaitDrop;
  };
  return p;
}

// ---------------------------------------------------------------- scene objects

GameObject& MakeBoxLine(Engine& engine) {
  auto& o = engine.CreateObject("BoxLine_Obj");
  o.transform().SetPosition({0, 0, -0.5f});
  auto& sprite = o.AddComponent<SpriteRenderer>();
  sprite.sprite = Skins::DashedLine();
  // Across the box from wall to wall, at the texture's proportions.
  constexpr float kWidth = 2 * kPlayFieldHalfHeight * kPlayFieldAspect;
  // A width of 5.4 would give a height of 0.08. The product starts from a float, so 8 / 540 is
  // never worked out as an integer division, which would give 0.
  sprite.size = {kWidth, kWidth * 8 / 540};
  sprite.color = Color{1, 1, 1, 0.7f};
  sprite.sortingOrder = 50;
  o.AddComponent<DeathLineWarning>();
  return o;
}

Button& MakeInputArea(Engine& engine) {
  auto& canvasObject = engine.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  auto& o = engine.CreateObject("InputButton", &canvasObject.transform());
  auto& rect = o.AddComponent<RectTransform>();
  rect.StretchToParent();
  auto& image = o.AddComponent<Image>();
  // Alpha 0 hides the image while it still covers the canvas, which gives the button a surface to
  // be pressed on.
  image.color = Color{1, 1, 1, 0};
  return o.AddComponent<Button>();
}

}  // namespace

// Collider, picture and burst strength derive from this radius, so changing it rescales them
// together. Level 1 gives 0.312 and level 4 about 0.539.
float ItemRadius(int level) { return 0.26f * std::pow(1.2f, static_cast<float>(level)); }

// One of two neighbouring integers is even, so the halving is exact: level 3 gives 4 * 5 / 2 = 10.
int ItemScore(int level) { return (level + 1) * (level + 2) / 2; }

void BuildMainGameBoard(Engine& engine, const ContentOptions& options) {
  const bool mode3D = options.mode3D;
  const int skin = std::clamp(options.skin, 0, Skins::kSkinCount - 1);
  // Window pixels per world unit: a field 1000 pixels high with a half height of 5 would give 100.
  // It is set before the calls below that ask Skins for pictures.
  Skins::SetSpritePixelsPerUnit(PlayFieldRect(engine.screenWidth(), engine.screenHeight(), engine.safeArea()).height /
                                 (2 * kPlayFieldHalfHeight));

  BuildPlayFieldView(engine);
  auto& dropPoint = engine.CreateObject("CreateNewItem_Pos");
  dropPoint.transform().SetPosition({0, kDropPointY, 0});
  GameObject& boxLine = MakeBoxLine(engine);
  Button& input = MakeInputArea(engine);

  auto& managerObject = engine.CreateObject("GameManager");
  auto& gm = managerObject.AddComponent<GameManager>();
  gm.gameMode = mode3D ? GameManager::_gameMode::_3D : GameManager::_gameMode::_2D;
  gm.NowItemsList_index = skin;
  gm.RandomItem_IndexMAX = 5;
  gm.BoxLine_Pos = 0.2f;
  gm.InputButton = &input;
  gm.CreateNewItem_Pos = &dropPoint;
  gm.BoxLine_Obj = &boxLine;

  // The skin in use: the spawnable levels are painted now, the rest over the first frames (long
  // before a merge can reach them). The other sets are painted only if a scene uses them.
  auto when = [&](bool forMode3D, int forSkin, int level) {
    // With mode3D on and skin 1, only the 3D items of set 1 get Now (levels 0 to 4) or Soon (level
    // 5 up); the 2D sprites of set 1 and both kinds of the other sets get Later.
    // RandomItem_IndexMAX must be assigned before this is called.
    if (forMode3D != mode3D || forSkin != skin) return Skins::Paint::Later;
    return level < gm.RandomItem_IndexMAX ? Skins::Paint::Now : Skins::Paint::Soon;
  };
  gm.items_2D.resize(Skins::kSkinCount);
  gm.items_3D.resize(Skins::kSkinCount);
  // The set in use first, then the others in their order.
  std::vector<int> sets{skin};
  for (int s = 0; s < Skins::kSkinCount; ++s)
    if (s != skin) sets.push_back(s);
  // Visiting the skin in use first changes only the order of the requests. The lists were resized
  // beforehand and are indexed by set, so each set still lands in its own slot.
  for (int set : sets) {
    std::vector<PrefabRef> bursts;
    for (int level = 0; level < Skins::kLevels; ++level) bursts.push_back(MakeBurst(set, level));
    for (int level = 0; level < Skins::kLevels; ++level) {
      gm.items_2D[static_cast<size_t>(set)].Item.push_back(
          Skins::OrbSprite(set, level, ItemRadius(level), when(false, set, level)));
      gm.items_3D[static_cast<size_t>(set)].Item.push_back(
          MakeItem3D(set, level, bursts[static_cast<size_t>(level)], when(true, set, level)));
    }
    // The 2D bodies carry no skin picture, so one list is enough; it takes its bursts, and with
    // them the spark colours, from the skin in use.
    if (set == skin)
      for (int level = 0; level < Skins::kLevels; ++level)
        gm.item_body_2D.push_back(MakeItemBody2D(level, bursts[static_cast<size_t>(level)]));
  }
  WallTemplates walls2D = MakeWalls(false), walls3D = MakeWalls(true);
  gm.Wall_L_2D = walls2D.left;
  gm.Wall_R_2D = walls2D.right;
  gm.Wall_D_2D = walls2D.floor;
  gm.Wall_L_3D = walls3D.left;
  gm.Wall_R_3D = walls3D.right;
  gm.Wall_D_3D = walls3D.floor;

  engine.CreateObject("DropGuide").AddComponent<DropGuide>().floorY = -kPlayFieldHalfHeight;

  // The art this scene does not need at once, a little every frame.
  TexturePainter::AddPainter(engine);
}

}  // namespace orb
