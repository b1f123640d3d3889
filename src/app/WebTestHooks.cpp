// Hooks for the page's tests and benchmarks: where a named widget is on the canvas (the tests
// tap it as a finger would), the toast on screen, and a full box like the native play-screen benchmark's, so the
// browser's frame cost is measured on the same board.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "app/BoxFiller.h"
#include "platform/core/Engine.h"
#include "platform/os/Toast.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/ui/UiSystem.h"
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
  if (!gm || !Engine::HasCurrent() || gm->gameMode != GameManager::_gameMode::_3D) return -1;
  return FillBox(Engine::Current(), count, settled != 0);
}

/// Wakes every 3D body of the running scene, as a drop onto the pile does; returns how many.
/// Called a few times a second, it keeps a filled box awake, the hard case of a game in which
/// each drop stirs the pile, however soon the pile would sleep on its own.
extern "C" EMSCRIPTEN_KEEPALIVE int orb_bench_wake_box() {
  using namespace orb;
  if (!Engine::HasCurrent()) return -1;
  int woken = 0;
  for (auto& object : Engine::Current().objects())
    if (auto* body = object->GetComponent<Rigidbody>(); body && !body->isKinematic()) {
      body->WakeUp();
      ++woken;
    }
  return woken;
}
#endif
