#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"

namespace orb {

/// Creates the scene's main camera: orthographic, `halfHeight` world units above and below the
/// origin, looking along +z from z = -10, tagged "MainCamera", clearing to `background`.
Camera& MakeMainCamera(Engine& engine, float halfHeight, Color background);

/// Creates the backdrop: the soft gradient sprite behind everything, `size` world units,
/// centred on the origin.
GameObject& MakeBackdrop(Engine& engine, Vec2 size);

/// A behaviour that lays its object out for the window: once at creation and again whenever the
/// engine's screen size or safe area changes.
class FitsTheWindow : public Behaviour {
 public:
  void Awake() override { Check(); }
  void Update() override { Check(); }

 protected:
  /// Lays the object out for a screen of `width` x `height` pixels; false when it could not yet
  /// (it is then asked again next frame).
  virtual bool Fit(int width, int height) = 0;

 private:
  void Check();
  int width_ = 0, height_ = 0;
  ScreenInsets safe_;
};

/// The side of the box a wall template closes.
enum class WallSide { Left, Right, Floor, Ceiling };

/// A wall template of a box whose view is placed by its controller: the side walls hang down
/// from a top corner outside the view, the floor lies below its origin and the ceiling above it.
/// At scale 1 a side wall is a unit square and the floor and ceiling are `spanWidth` wide and one
/// unit high; scaled (1, H, 1) and (H, 1, 1) by the view height H they close the box. The 3D walls
/// are deep enough along z that no sphere slips past. Named "Wall_L_2D" … "Wall_U_3D".
PrefabRef MakeWallTemplate(WallSide side, bool mode3D, float spanWidth);

}  // namespace orb
