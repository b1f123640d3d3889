/*
 * Supplies the parts that scenes are assembled from: a main camera, a backdrop, wall templates and
 * a base class for objects that follow the window. The camera and backdrop are created in the
 * engine at once, whereas a wall template only stores a build function that adds the collider to
 * the root it is given.
 */
#include "content/Stage.h"

#include <memory>
#include <string>

#include "content/Skins.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"

namespace orb {
namespace {

// Depth of the 3D walls: thick enough that no sphere slips past them along z.
constexpr float kWallDepth3D = 4;

}  // namespace

void FitsTheWindow::Check() {
  const Engine& engine = gameObject().engine();
  if (engine.screenWidth() == width_ && engine.screenHeight() == height_ && engine.safeArea() == safe_) return;
  // The new size is remembered only after Fit succeeds, so a false result leaves the difference in
  // place and the next Update tries again.
  if (!Fit(engine.screenWidth(), engine.screenHeight())) return;
  width_ = engine.screenWidth();
  height_ = engine.screenHeight();
  safe_ = engine.safeArea();
}

Camera& MakeMainCamera(Engine& engine, float halfHeight, Color background) {
  auto& o = engine.CreateObject("Main Camera");
  o.SetTag("MainCamera");
  o.transform().SetPosition({0, 0, -10});
  auto& camera = o.AddComponent<Camera>();
  camera.orthographicSize = halfHeight;
  camera.backgroundColor = background;
  return camera;
}

GameObject& MakeBackdrop(Engine& engine, Vec2 size) {
  auto& backdrop = engine.CreateObject("Backdrop");
  backdrop.transform().SetPosition({0, 0, 20});
  auto& sprite = backdrop.AddComponent<SpriteRenderer>();
  sprite.sprite = Skins::Backdrop();
  sprite.size = size;
  sprite.sortingOrder = -100;
  return backdrop;
}

// kLetters is indexed by the enum's value, so its order must match WallSide.
PrefabRef MakeWallTemplate(WallSide side, bool mode3D, float spanWidth) {
  static const char* const kLetters[] = {"L", "R", "D", "U"};
  auto p = std::make_shared<Prefab>();
  p->name = std::string("Wall_") + kLetters[static_cast<int>(side)] + (mode3D ? "_3D" : "_2D");
  // Captured by value, because the function runs after this call has returned.
  p->build = [side, mode3D, spanWidth](GameObject& root) {
    // The default centre puts the box's top face at the origin, which suits the sides and the
    // floor; the ceiling flips it upward. A right wall covers x 0 to 1 and y -1 to 0, and scaled
    // by (1, 10, 1) it reaches down to y -10.
    Vec2 size{1, 1}, centre{0, -0.5f};
    switch (side) {
      case WallSide::Left: centre.x = -0.5f; break;
      case WallSide::Right: centre.x = 0.5f; break;
      case WallSide::Floor: size.x = spanWidth; break;
      case WallSide::Ceiling: size.x = spanWidth, centre.y = 0.5f; break;
    }
    if (mode3D)
      root.AddComponent<BoxCollider>(Vec3{size.x, size.y, kWallDepth3D}).SetCenter({centre.x, centre.y, 0});
    else
      root.AddComponent<BoxCollider2D>(size, centre);
  };
  return p;
}

}  // namespace orb
