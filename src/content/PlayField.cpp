#include "content/PlayField.h"

#include <algorithm>

#include "content/SkinArt.h"
#include "content/Stage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"

namespace orb {
namespace {

constexpr float kHalfWidth = kPlayFieldHalfHeight * kPlayFieldAspect;
// The floor template's width at scale 1; scaled by the view height it reaches far past the side
// walls, so no drop beside them can fall out of the world.
constexpr float kFloorWidth = 10;
// How far the backdrop reaches from the field's centre: beyond any window's edge.
constexpr float kBackdropReach = 60;
// The rims drawn just outside the walls' inner faces, and the shade beyond them.
constexpr float kRimWidth = 0.06f;
const Color kRimColour{0.72f, 0.78f, 1.f, 0.35f};
const Color kOutsideShade{0.02f, 0.03f, 0.08f, 0.30f};

// The backdrop gradient's bottom colour.
Color BackdropBottomColour() {
  const Vec3 c = skin_art::BackdropBottom();
  return {c.x, c.y, c.z, 1};
}

GameObject& MakeQuad(Engine& engine, const char* name, Vec3 centre, Vec2 size, Color colour, int order) {
  auto& o = engine.CreateObject(name);
  o.transform().SetPosition(centre);
  auto& sprite = o.AddComponent<SpriteRenderer>();
  sprite.color = colour;
  sprite.size = size;
  sprite.sortingOrder = order;
  return o;
}

}  // namespace

float TopBarScale(int width, int height) {
  const auto w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  // As wide as the column under it: 1080 s = (h - 190 s) * aspect, or the whole width.
  const float fit = std::min(w / kTopBarRoom.width,
                             h * kPlayFieldAspect / (kTopBarRoom.width + kTopBarRoom.height * kPlayFieldAspect));
  const float readable = std::min(kMinTextPixels / kSmallestFontSize, w / kTopBarRoom.width);
  return std::max(fit, readable);
}

float PlayMenuScale(int width, int height) {
  // The tallest card (the end screen, 1220 units) keeps to the middle 70% of the height, so the
  // share toast under it stays clear of it.
  constexpr float kTallestCard = 1220 / 0.7f;
  const auto w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  const float readable = std::min({kMinTextPixels / kSmallestFontSize, w / Canvas::kReferenceWidth, h / kTallestCard});
  return std::max(Canvas::ScaleFor(width, height), readable);
}

namespace {

// The part of a `w` x `h` target that `safe` leaves, origin at the bottom-left.
ViewRect SafeRect(float w, float h, const ScreenInsets& safe) {
  return {safe.left * w, safe.bottom * h, std::max(1.f, w * (1 - safe.left - safe.right)),
          std::max(1.f, h * (1 - safe.top - safe.bottom))};
}

}  // namespace

ViewRect TopBarRect(int width, int height, const ScreenInsets& safe) {
  const ViewRect area = SafeRect(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)), safe);
  const float scale = TopBarScale(width, height);
  const ViewRect field = PlayFieldRect(width, height, safe);
  const float barWidth = std::min(area.width, std::max(field.width, kTopBarRoom.width * scale));
  const float barHeight = kTopBarRoom.height * scale;
  const float x = std::clamp(field.x + field.width / 2 - barWidth / 2, area.x, area.x + area.width - barWidth);
  return {x, area.y + area.height - barHeight, barWidth, barHeight};
}

ViewRect PlayFieldRect(int width, int height, const ScreenInsets& safe) {
  const ViewRect area = SafeRect(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)), safe);
  const float barHeight = kTopBarRoom.height * TopBarScale(width, height);
  const float fieldHeight = std::max(1.f, std::min(area.height - barHeight, area.width / kPlayFieldAspect));
  const float fieldWidth = fieldHeight * kPlayFieldAspect;
  return {area.x + (area.width - fieldWidth) / 2, area.y, fieldWidth, fieldHeight};
}

bool PlayFieldView::Fit(int width, int height) {
  auto* camera = gameObject().GetComponent<Camera>();
  if (!camera) return false;
  ViewRect px = PlayFieldRect(width, height, gameObject().engine().safeArea());
  auto w = static_cast<float>(width), h = static_cast<float>(height);
  camera->viewport = {px.x / w, px.y / h, px.width / w, px.height / h};
  return true;
}

void BuildPlayFieldView(Engine& engine) {
  // The backdrop's gradient spans the field's height; above the field (a tall phone's spare
  // height) the clear colour continues its top colour.
  Camera& camera = MakeMainCamera(engine, kPlayFieldHalfHeight, Color::FromHex("#3A426E"));
  // The world view keeps the tuned shape whatever the viewport's pixels round to.
  camera.SetAspect(kPlayFieldAspect);
  camera.gameObject().AddComponent<PlayFieldView>();
  MakeBackdrop(engine, {kBackdropReach * 2, kPlayFieldHalfHeight * 2});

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
  // Below the field (over a phone's gesture bar) the backdrop continues its bottom colour.
  MakeQuad(engine, "Below_Field", {0, -kPlayFieldHalfHeight - kBackdropReach / 2, 20}, {kBackdropReach * 2, kBackdropReach},
           BackdropBottomColour(), -99);
}

WallTemplates MakeWalls(bool mode3D) {
  return {MakeWallTemplate(WallSide::Left, mode3D, kFloorWidth), MakeWallTemplate(WallSide::Right, mode3D, kFloorWidth),
          MakeWallTemplate(WallSide::Floor, mode3D, kFloorWidth)};
}

}  // namespace orb
