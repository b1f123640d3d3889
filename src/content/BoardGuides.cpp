#include "content/BoardGuides.h"

#include <algorithm>
#include <cmath>

#include "content/MainGameBoard.h"
#include "content/Skins.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

namespace orb {
namespace {

using GameState = GameManager::_gameState;

constexpr float kLineWidth = 0.03f;
const Color kGuide{1, 1, 1, 0.22f};
const Color kRing{1, 1, 1, 0.35f};
// A sprite's depth just in front of the orbs (the death line is at -0.5).
constexpr float kGuideDepth = -0.4f;
constexpr int kGuideOrder = 45;

// The largest orb's radius (the top level at scale 1), bounding every other.
const float kLargestRadius = ItemRadius(10);

// The orb's own shape, so the guides match what the physics does even for an orb whose level is
// not the catalogue's (the benchmarks' box filler numbers its orbs past the top so none merge).
// The item's own references to its shapes: asked every frame of a full box, a look through
// each orb's components was a good part of the guides' cost.
float RadiusOf(const BallItem& item) {
  const float scale = item.transform().lossyScale().x;
  if (auto* circle = item.circleShape()) return circle->radius() * scale;
  if (auto* sphere = item.sphereCollider) return sphere->radius() * scale;
  return ItemRadius(item.item_Index) * scale;
}

Vec2 CentreOf(const BallItem& item) {
  Vec3 p = item.transform().position();
  return {p.x, p.y};
}

}  // namespace

float FirstTouchHeight(Vec2 from, float radius, const std::vector<BoardOrb>& orbs, float floorY, float deathLine) {
  float touch = floorY + radius;
  for (const BoardOrb& orb : orbs) {
    const float reach = radius + orb.radius, dx = from.x - orb.centre.x;
    if (std::fabs(dx) >= reach) continue;
    const float h = std::sqrt(reach * reach - dx * dx);
    // Solid only from the death line down: an orb reaching above the line is met there.
    const float at = std::min(orb.centre.y + h, deathLine);
    if (at > orb.centre.y - h) touch = std::max(touch, at);
  }
  return std::min(touch, from.y);
}

void DropGuide::Awake() {
  auto make = [this](const char* name, int order) -> SpriteRenderer& {
    GameObject& o = gameObject().engine().CreateObject(name, &transform());
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sortingOrder = order;
    return sprite;
  };
  line = &make("DropGuide_Line", kGuideOrder);
  line->color = kGuide;
  ring = &make("DropGuide_Ring", kGuideOrder + 1);
  ring->sprite = Skins::GuideRing();
  ring->color = kRing;
}

void DropGuide::Update() {
  GameManager* gm = GameManager::instance.get();
  GameObject* waiting = gm ? gm->WaitingItem() : nullptr;
  BallItem* orb = waiting ? waiting->GetComponent<BallItem>() : nullptr;
  // In play: not behind the pause menu (the game stands still) nor after the end.
  const bool show = orb && !orb->consumed() && orb->state == BallItem::_State::WaitDrop &&
                    gm->GameState == GameState::PLAY && gameObject().engine().timeScale() > 0;
  for (SpriteRenderer* part : {line, ring})
    if (part && part->gameObject().activeSelf() != show) part->gameObject().SetActive(show);
  if (!show) return;

  const Vec2 from = CentreOf(*orb);
  const float r = RadiusOf(*orb);
  orbs_.clear();
  gm->item_now_in_box.ForEach([&](BallItem& item) {
    if (&item == orb || item.consumed() || item.state != BallItem::_State::StayBox) return;
    const Vec2 at = CentreOf(item);
    // Only orbs that could be under the fall: none is wider than the largest level.
    if (std::fabs(at.x - from.x) < r + kLargestRadius) orbs_.push_back({at, RadiusOf(item)});
  });
  const float touch = FirstTouchHeight(from, r, orbs_, floorY, gm->BoxLine);

  // The line runs from under the waiting orb to under the ring.
  const float top = from.y - r, bottom = touch - r;
  if (line) {
    line->transform().SetPosition({from.x, (top + bottom) / 2, kGuideDepth});
    line->size = {kLineWidth, std::max(0.f, top - bottom)};
  }
  if (ring) {
    ring->transform().SetPosition({from.x, touch, kGuideDepth});
    ring->size = {2 * r, 2 * r};
  }
}

void DeathLineWarning::Awake() {
  sprite_ = gameObject().GetComponent<SpriteRenderer>();
  if (sprite_) base_ = sprite_->color;
}

void DeathLineWarning::Update() {
  SpriteRenderer* sprite = sprite_;
  GameManager* gm = GameManager::instance.get();
  if (!sprite || !gm) return;
  bool near = false;
  const float line = gm->BoxLine;
  gm->item_now_in_box.ForEach([&](BallItem& item) {
    if (near || item.consumed() || item.state != BallItem::_State::StayBox) return;
    const float y = item.transform().position().y;
    if (y < line && y > line - kLargestRadius && y > line - RadiusOf(item)) near = true;
  });
  shown_ = near;
  if (!near) {
    sprite->color = base_;
    return;
  }
  // Two pulses a second, between the warning at 60% and at full strength, in game time: under
  // the pause menu and the end screen the game stands still, and so does the line (a picture
  // that does not change is not drawn again, which a phone's battery notices).
  const auto t = static_cast<float>(gameObject().engine().time());
  const float pulse = 0.5f + 0.5f * std::sin(t * 4 * static_cast<float>(M_PI));
  sprite->color = warning.WithAlpha(0.6f + 0.4f * pulse);
}

}  // namespace orb
