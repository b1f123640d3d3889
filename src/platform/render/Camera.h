#pragma once
#include <optional>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/core/SystemEntry.h"
#include "platform/render/WorldRenderer.h"

namespace orb {

class WorldRenderer;

/// A rectangle on the drawing target with the origin at the BOTTOM-LEFT, y up: in fractions of
/// the target for Camera::viewport, in pixels for Camera::pixelRect().
struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
};

/// An orthographic camera: it sits at its object's position, looks along the object's forward
/// (+z unrotated) and sees orthographicSize world units above and below its centre. Its view
/// lies on the part of the drawing target that `viewport` names.
class Camera : public Component {
 public:
  /// Leaves the camera list if OnDestroy() did not run (engine teardown).
  ~Camera() override;

  /// Half the view height, in world units.
  float orthographicSize = 5;
  /// What the world layer clears to before drawing through this camera.
  Color backgroundColor = Color::FromHex("#1E2235");

  /// Where the view lies on the drawing target, in fractions of it (origin bottom-left); the
  /// whole target by default. The screen conversions and the world layer's mapping go through
  /// it. The world layer still fills the whole target with that mapping, so what lies beyond the
  /// view (a backdrop wider than it) shows around it.
  ViewRect viewport;

  /// View width over height: the explicit value when one was set, else the shape of the
  /// viewport on the engine's screen.
  float aspect() const;
  /// Fixes the aspect; a value <= 0 returns to following the screen size.
  void SetAspect(float widthOverHeight);
  void ResetAspect() { aspect_.reset(); }

  /// The drawing target's size in pixels (the engine's screen size), not the viewport's.
  int pixelWidth() const;
  /// See pixelWidth().
  int pixelHeight() const;
  /// The viewport in target pixels, origin bottom-left.
  ViewRect pixelRect() const;

  /// World point to screen pixels of the whole target with the origin at the BOTTOM-LEFT (the
  /// view's corners land on the viewport's); z is the depth in front of the camera along its
  /// forward axis, in world units.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// The inverse: screen pixels (origin bottom-left) and a depth z to the world point.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  /// The first alive camera, active in the hierarchy, whose object is tagged "MainCamera"; else
  /// the first such camera of any tag; nullptr when there is none. Uses Engine::Current().
  static Camera* main();
  /// The same for a given engine.
  static Camera* main(Engine& engine);

  /// Joins the world layer's camera list; OnDestroy() and the destructor leave it.
  void Awake() override;
  void OnDestroy() override;

 private:
  std::optional<float> aspect_;
  SystemEntry<WorldRenderer, Camera, &WorldRenderer::AddCamera, &WorldRenderer::RemoveCamera> entry_;
};

}  // namespace orb
