#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "content/Stage.h"
#include "platform/render/Camera.h"

namespace orb {

/// The shape the board was tuned at: the play camera always views an area of this width over
/// height, so the box, the death line and the drag limits are the same on every screen.
inline constexpr float kPlayFieldAspect = 9.f / 16.f;
/// Half the height of the play camera's view, in world units.
inline constexpr float kPlayFieldHalfHeight = 5;

/// The play screen's top bar: the score chip at its left end; the meter, the bomb and the pause
/// button at its right end. It lies at the top of the play field's column, as wide as the column,
/// and never over the field. Its widgets are authored in reference units of a bar 1080 wide.
struct TopBarRoom {
  /// The bar's authored width and its height down to its lowest widget, with a small gap under it.
  float width = 1080;
  float height = 190;
};
inline constexpr TopBarRoom kTopBarRoom{};

/// The smallest text the play screen draws, in pixels of a 1x screen, in every window of at
/// least kMinWindowWidth x kMinWindowHeight; and the smallest font size its widgets are authored
/// with, in reference units.
inline constexpr float kMinTextPixels = 11;
inline constexpr float kSmallestFontSize = 34;
inline constexpr int kMinWindowWidth = 360;
inline constexpr int kMinWindowHeight = 500;

/// Target pixels per reference unit of the top bar on a `width` x `height` target: the bar as
/// wide as the play field's column, but never so small that its text is under kMinTextPixels
/// (then it reaches past the column's sides, centred on it) unless the window is narrower than
/// the bar at that size.
float TopBarScale(int width, int height);
/// The same for the play screen's menus (pause, revive offer, end screen): the overlay's usual
/// scale, raised toward kMinTextPixels in a low window as far as the end screen's card still
/// leaves room under it for the share toast (in a 500 px high window its smallest text is
/// about 10 px).
float PlayMenuScale(int width, int height);

/// Where the top bar lies on a `width` x `height` pixel target whose safe area leaves `safe`
/// free, in pixels with the origin at the bottom-left: along the safe area's top edge, centred
/// on the play field's column.
ViewRect TopBarRect(int width, int height, const ScreenInsets& safe = {});

/// Where the play field lies on a `width` x `height` pixel target whose safe area leaves `safe`
/// free, in pixels with the origin at the bottom-left: the largest 9:16 area of the safe area
/// under the top bar, standing on its bottom edge and centred across it.
ViewRect PlayFieldRect(int width, int height, const ScreenInsets& safe = {});

/// Keeps the camera on its object viewing the play field (PlayFieldRect) of the engine's screen,
/// from its creation on and whenever the screen's size or safe area changes.
class PlayFieldView : public FitsTheWindow {
 protected:
  bool Fit(int width, int height) override;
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
