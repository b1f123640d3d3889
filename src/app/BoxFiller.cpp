/*
 * Lays balls out on a grid worked out from the loop index and adds each to the running
 * GameManager's own list, whose count is then the result.
 */
#include "app/BoxFiller.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

namespace orb {

int FillBox(Engine& engine, int count, bool settled) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return -1;
  const bool mode3D = gm->gameMode == GameManager::_gameMode::_3D;
  // An empty list would make size() - 1 below wrap to a huge value and let the index run past the
  // end; in 2D mode skin is not read.
  if (mode3D && gm->items_3D.empty()) return -1;
  // The skin in use, so a page opened with another skin fills its box with that skin's orbs.
  const size_t skin = std::min(static_cast<size_t>(std::max(gm->NowItemsList_index, 0)), gm->items_3D.size() - 1);
  const std::vector<PrefabRef>& templates = mode3D ? gm->items_3D[skin].Item : gm->item_body_2D;
  for (int i = 0; i < count; ++i) {
    const size_t size = static_cast<size_t>(i % 5);
    // With three templates the loop ends at i = 3, after three items.
    if (size >= templates.size()) break;
    // Item 7, for example, lands in column 1 of row 1: x = -2.3 + 0.9 = -1.4 and y = -4.2 + 1.05 =
    // -3.15.
    const float x = -2.3f + 0.9f * static_cast<float>(i % 6);
    const float y = -4.2f + 1.05f * static_cast<float>(i / 6);
    const PrefabRef& t = templates[size];
    GameObject& o = engine.Instantiate(*t, {x, y, 0}, t->rotation);
    if (auto* body = o.GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    if (auto* body = o.GetComponent<Rigidbody2D>()) body->SetBodyType(Rigidbody2D::BodyType::Dynamic);
    auto* ball = o.GetComponent<BallItem>();
    if (!ball) continue;
    ball->item_Index = 100 + i;
    if (settled) {
      ball->state = BallItem::_State::StayBox;
      if (auto* shape = o.GetComponent<SphereCollider>()) shape->SetIsTrigger(false);
      if (auto* shape = o.GetComponent<CircleCollider2D>()) shape->SetIsTrigger(false);
    }
    gm->item_now_in_box.Add(*ball);
  }
  // Items that were already on the board count too, so this can exceed count.
  return gm->item_now_in_box.Count();
}

}  // namespace orb
