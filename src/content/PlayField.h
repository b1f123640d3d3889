#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/render/Camera.h"

namespace orb {

/// The shape the board was tuned at: the play camera always views an area of this width over
/// height, so the box, the death line and the drag limits are the same on every screen.
inline constexpr float kPlayFieldAspect = 9.f / 16.f;
/// Half the height of the play camera's view, in world units.
inline constexpr float kPlayFieldHalfHeight = 5;

/// The room of the play screen's top bar, in overlay reference units. The bar lies along the
/// safe area's top edge with its left group (the score) and its right group (bomb, meter,
/// pause) anchored to its top corners; the play field never lies under it.
struct TopBarRoom {
  /// From the window's top edge down to the bar's lowest widget, and a small gap under it.
  float height = 190;
  /// From the left edge to the far side of the left group.
  float leftWidth = 340;
  /// From the right edge to the far side of the right group.
  float rightWidth = 560;
};
inline constexpr TopBarRoom kTopBarRoom{};

/// Where the play field lies on a `width` x `height` pixel target whose safe area leaves `safe`
/// free, in pixels with the origin at the bottom-left: the largest 9:16 area of the safe area
/// that leaves the top bar clear. On a wide target that is a full-height column in the middle,
/// with the bar's groups beside it; otherwise the area under the bar, as wide as the safe area
/// allows, standing on its bottom edge and centred across it.
ViewRect PlayFieldRect(int width, int height, const ScreenInsets& safe = {});

/// Keeps the camera on its object viewing the play field (PlayFieldRect) of the engine's screen,
/// from its creation on and whenever the screen's size or safe area changes.
class PlayFieldView : public Behaviour {
 public:
  void Awake() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
  int width_ = 0, height_ = 0;
  ScreenInsets safe_;
};

/// Creates the play scene's main camera (orthographic, viewing the play field) and the backdrop,
/// which continues beyond the field on every side, with the box's rims at the field's edges.
void BuildPlayFieldView(Engine& engine);

/// The three wall templates of one mode: left, right and floor. The side walls hang down from a
/// top corner outside the view; the floor's top face is its origin. At the play field's scales,
/// (1, H, 1) for the sides and (H, 1, 1) for the floor, they close the box, and the floor spans
/// far beyond the side walls.
struct WallTemplates {
  PrefabRef left, right, floor;
};
/// The walls of the 2D or the 3D mode.
WallTemplates MakeWalls(bool mode3D);

}  // namespace orb
