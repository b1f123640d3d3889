#ifdef __EMSCRIPTEN__
#include "platform/web/BackGesture.h"

#include <emscripten.h>

#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"

namespace orb {
namespace {

struct BackState {
  std::string menuScene;
  bool guarded = false;
};

BackState& State() {
  static BackState state;
  return state;
}

}  // namespace
}  // namespace orb

/// 1 when the game took the back press (the page stays), 0 when the page should go back.
extern "C" EMSCRIPTEN_KEEPALIVE int orb_back_gesture() {
  using namespace orb;
  if (!Engine::HasCurrent()) return 0;
  Engine& engine = Engine::Current();
  if (engine.activeSceneName() == State().menuScene) return 0;
  engine.System<InputSystem>().QueueBack();
  return 1;
}

// The entry keeps the page's address, so a reload or a shared link stays the same.
EM_JS(void, orb_js_guard_history, (), {
  var guard = function() { history.pushState({'orbBack': true}, '', location.href); };
  window.addEventListener('popstate', function() {
    if (Module['_orb_back_gesture']())
      guard();
    else
      history.back();
  });
  guard();
});

namespace orb {

void WatchBackGesture(const std::string& sceneName, const char* menuScene) {
  BackState& s = State();
  if (s.guarded || sceneName == menuScene) return;
  s.guarded = true;
  s.menuScene = menuScene;
  orb_js_guard_history();
}

}  // namespace orb
#endif
