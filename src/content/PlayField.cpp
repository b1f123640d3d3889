#include "content/PlayField.h"

#include <algorithm>
#include <memory>

#include "content/Skins.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"

namespace orb {
namespace {

constexpr float kHalfWidth = kPlayFieldHalfHeight * kPlayFieldAspect;
// Depth of the 3D walls: thick enough that no sphere slips past them along z.
constexpr float kWallDepth3D = 4;
// The floor template's width at scale 1; scaled by the view height it reaches far past the side
// walls, so no drop beside them can fall out of the world.
constexpr float kFloorWidth = 10;
// How far the backdrop reaches from the field's centre: beyond any window's edge.
constexpr float kBackdropReach = 60;
// The rims drawn just outside the walls' inner faces, and the shade beyond them.
constexpr float kRimWidth = 0.06f;
const Color kRimColour{0.72f, 0.78f, 1.f, 0.35f};
const Color kOutsideShade{0.02f, 0.03f, 0.08f, 0.30f};

enum class WallSide { Left, Right, Floor };

GameObject& MakeQuad(Engine& engine, const char* name, Vec3 centre, Vec2 size, Color colour, int order) {
  auto& o = engine.CreateObject(name);
  o.transform().SetPosition(centre);
  auto& sprite = o.AddComponent<SpriteRenderer>();
  sprite.color = colour;
  sprite.size = size;
  sprite.sortingOrder = order;
  return o;
}

const char* WallName(WallSide side, bool mode3D) {
  switch (side) {
    case WallSide::Left: return mode3D ? "Wall_L_3D" : "Wall_L_2D";
    case WallSide::Right: return mode3D ? "Wall_R_3D" : "Wall_R_2D";
    case WallSide::Floor: break;
  }
  return mode3D ? "Wall_D_3D" : "Wall_D_2D";
}

PrefabRef MakeWall(WallSide side, bool mode3D) {
  auto p = std::make_shared<Prefab>();
  p->name = WallName(side, mode3D);
  p->build = [side, mode3D](GameObject& root) {
    Vec2 size{1, 1};
    Vec2 centre{side == WallSide::Left ? -0.5f : 0.5f, -0.5f};
    if (side == WallSide::Floor) size = {kFloorWidth, 1}, centre = {0, -0.5f};
    if (mode3D)
      root.AddComponent<BoxCollider>(Vec3{size.x, size.y, kWallDepth3D}).SetCenter({centre.x, centre.y, 0});
    else
      root.AddComponent<BoxCollider2D>(size, centre);
  };
  return p;
}

}  // namespace

ViewRect PlayFieldRect(int width, int height) {
  auto w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  float scale = Canvas::ScaleFor(width, height);
  // A full-height column when the bar's groups fit beside it.
  float columnWidth = h * kPlayFieldAspect;
  float beside = std::max(kTopBarRoom.leftWidth, kTopBarRoom.rightWidth) * scale;
  if (w - columnWidth >= 2 * beside) return {(w - columnWidth) / 2, 0, columnWidth, h};
  // Otherwise under the bar.
  float fieldHeight = std::max(1.f, std::min(h - kTopBarRoom.height * scale, w / kPlayFieldAspect));
  float fieldWidth = fieldHeight * kPlayFieldAspect;
  return {(w - fieldWidth) / 2, 0, fieldWidth, fieldHeight};
}

void PlayFieldView::Apply() {
  Engine& engine = gameObject().engine();
  if (engine.screenWidth() == width_ && engine.screenHeight() == height_) return;
  auto* camera = gameObject().GetComponent<Camera>();
  if (!camera) return;
  width_ = engine.screenWidth();
  height_ = engine.screenHeight();
  ViewRect px = PlayFieldRect(width_, height_);
  auto w = static_cast<float>(width_), h = static_cast<float>(height_);
  camera->viewport = {px.x / w, px.y / h, px.width / w, px.height / h};
}

void BuildPlayFieldView(Engine& engine) {
  auto& o = engine.CreateObject("Main Camera");
  o.SetTag("MainCamera");
  o.transform().SetPosition({0, 0, -10});
  auto& camera = o.AddComponent<Camera>();
  camera.orthographicSize = kPlayFieldHalfHeight;
  // The world view keeps the tuned shape whatever the viewport's pixels round to.
  camera.SetAspect(kPlayFieldAspect);
  o.AddComponent<PlayFieldView>();

  // The backdrop's gradient spans the field's height; above the field (a tall phone's spare
  // height) the clear colour continues its top colour.
  camera.backgroundColor = Color::FromHex("#3A426E");
  auto& backdrop = engine.CreateObject("Backdrop");
  backdrop.transform().SetPosition({0, 0, 20});
  auto& sprite = backdrop.AddComponent<SpriteRenderer>();
  sprite.sprite = Skins::Backdrop();
  sprite.size = {kBackdropReach * 2, kPlayFieldHalfHeight * 2};
  sprite.sortingOrder = -100;

  // Where the field does not fill the window, the box shows as a lit column between two rims.
  for (float side : {-1.f, 1.f}) {
    float rimX = side * (kHalfWidth + kRimWidth / 2);
    MakeQuad(engine, side < 0 ? "Rim_L" : "Rim_R", {rimX, 0, 19}, {kRimWidth, kPlayFieldHalfHeight * 2}, kRimColour, -90);
    float shadeX = side * (kHalfWidth + kRimWidth + kBackdropReach / 2);
    MakeQuad(engine, side < 0 ? "Outside_L" : "Outside_R", {shadeX, 0, 19}, {kBackdropReach, kPlayFieldHalfHeight * 2},
             kOutsideShade, -95);
  }
  MakeQuad(engine, "Outside_Top", {0, kPlayFieldHalfHeight + kBackdropReach / 2, 19},
           {kBackdropReach * 2, kBackdropReach}, kOutsideShade, -95);
}

WallTemplates MakeWalls2D() {
  return {MakeWall(WallSide::Left, false), MakeWall(WallSide::Right, false), MakeWall(WallSide::Floor, false)};
}

WallTemplates MakeWalls3D() {
  return {MakeWall(WallSide::Left, true), MakeWall(WallSide::Right, true), MakeWall(WallSide::Floor, true)};
}

}  // namespace orb
