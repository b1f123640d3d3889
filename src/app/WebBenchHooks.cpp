// Hooks for the page's benchmarks: fill the running 3D play scene's box the way the native
// play-screen benchmark does, so the browser's frame cost is measured on the same board.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/Engine.h"
#include "platform/physics3d/Rigidbody.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

/// Adds `count` free 3D items of the spawnable sizes to the running play scene, each with a
/// level of its own so that none merges; returns how many items the board holds then, or -1
/// when no 3D play scene runs.
extern "C" EMSCRIPTEN_KEEPALIVE int orb_bench_fill_box(int count) {
  using namespace orb;
  GameManager* gm = GameManager::instance.get();
  if (!gm || !Engine::HasCurrent() || gm->gameMode != GameManager::_gameMode::_3D || gm->items_3D.empty()) return -1;
  Engine& engine = Engine::Current();
  const auto& skin = gm->items_3D[0].Item;
  for (int i = 0; i < count; ++i) {
    size_t size = static_cast<size_t>(i % 5);
    if (size >= skin.size()) break;
    float x = -2.3f + 0.9f * static_cast<float>(i % 6);
    float y = -4.2f + 1.05f * static_cast<float>(i / 6);
    const PrefabRef& t = skin[size];
    GameObject& o = engine.Instantiate(*t, {x, y, 0}, t->rotation);
    if (auto* body = o.GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    auto* ball = o.GetComponent<BallItem>();
    if (!ball) continue;
    ball->item_Index = 100 + i;
    gm->item_now_in_box.Add(*ball);
  }
  return gm->item_now_in_box.Count();
}
#endif
