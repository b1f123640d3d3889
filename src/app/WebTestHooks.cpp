// Hooks for the page's tests and benchmarks: where a named widget is on the canvas (the tests
// tap it as a finger would), the toast on screen, and a full box like the native play-screen benchmark's, so the
// browser's frame cost is measured on the same board.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/os/Toast.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/ui/UiSystem.h"
#include "play/BallItem.h"
#include "play/GameManager.h"

/// The centre of the named overlay object in canvas pixels, origin top-left, as JSON "[x,y]";
/// "null" when there is none. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orb_ui_center(const char* name) {
  using namespace orb;
  static std::string text;
  text = "null";
  if (Engine::HasCurrent() && name)
    if (auto at = Engine::Current().System<UiSystem>().CenterOf(name))
      text = "[" + std::to_string(at->x) + "," + std::to_string(at->y) + "]";
  return text.c_str();
}

/// The toast on screen now; empty when none shows. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orb_toast() {
  static std::string text;
  text = orb::Toast::Current().value_or("");
  return text.c_str();
}

/// Adds `count` free 3D items of the spawnable sizes to the running play scene, each with a
/// level of its own so that none merges; returns how many items the board holds then, or -1
/// when no 3D play scene runs. `settled` 0 leaves them as the native benchmark does (falling
/// through until below the line); 1 makes them solid items at rest in the box at once, so the
/// ones above the line end the game as a full box does.
extern "C" EMSCRIPTEN_KEEPALIVE int orb_bench_fill_box(int count, int settled) {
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
    if (settled) {
      ball->state = BallItem::_State::StayBox;
      if (auto* shape = o.GetComponent<SphereCollider>()) shape->SetIsTrigger(false);
    }
    gm->item_now_in_box.Add(*ball);
  }
  return gm->item_now_in_box.Count();
}
#endif
