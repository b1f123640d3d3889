#ifdef __EMSCRIPTEN__
#include "platform/web/PageFeatures.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "platform/web/AudioUnlock.h"
#include "platform/web/BackGesture.h"
#include "platform/web/DeviceMotion.h"

namespace orb {
namespace {

/// The last frames' wasm times and the moments they ended; about 20 s at 60 frames a second.
struct FrameRecord {
  static constexpr size_t kFrames = 1200;
  std::array<double, kFrames> wasmMs{};
  std::array<double, kFrames> endedAt{};
  std::array<double, kFrames> physicsMs{};
  std::array<double, kFrames> gameSteps{};
  std::array<double, kFrames> physicsSteps{};
  std::array<double, kFrames> awakeBodies3d{};
  size_t next = 0;
  long long total = 0;
  bool started = false;
  bool menuShown = false;
  std::string json;
};

constexpr const char* kMenuScene = "StartMenu";

FrameRecord& Record() {
  static FrameRecord record;
  return record;
}

}  // namespace
}  // namespace orb

// Whatever scene comes first (a page opened with ?scene=MainGame starts in play), its first
// frame takes the loading screen away.
EM_JS(void, orb_js_first_frame, (), {
  var page = window['orbPage'];
  if (page && page['firstFrame']) page['firstFrame']();
});

EM_JS(void, orb_js_first_menu_frame, (), {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark('orb-first-menu-frame');
});

extern "C" {

/// The last `count` frames as JSON: {"frames":TOTAL,"wasmMs":[...],"endedAt":[...],
/// "physicsMs":[...],"gameSteps":[...],"physicsSteps":[...],"awakeBodies3d":[...]}, oldest first, times in
/// milliseconds of the page's clock. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* orb_frame_stats(int count) {
  using namespace orb;
  FrameRecord& r = Record();
  size_t kept = static_cast<size_t>(std::min<long long>(r.total, FrameRecord::kFrames));
  size_t n = count < 0 ? kept : std::min(kept, static_cast<size_t>(count));
  auto list = [&](const std::array<double, FrameRecord::kFrames>& values) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) {
      size_t at = (r.next + FrameRecord::kFrames - n + i) % FrameRecord::kFrames;
      if (i) out += ',';
      out += std::to_string(values[at]);
    }
    return out + "]";
  };
  r.json = "{\"frames\":" + std::to_string(r.total) + ",\"wasmMs\":" + list(r.wasmMs) + ",\"endedAt\":" + list(r.endedAt) +
           ",\"physicsMs\":" + list(r.physicsMs) + ",\"gameSteps\":" + list(r.gameSteps) +
           ",\"physicsSteps\":" + list(r.physicsSteps) + ",\"awakeBodies3d\":" + list(r.awakeBodies3d) + "}";
  return r.json.c_str();
}

/// The wasm heap: {"used":BYTES_IN_USE,"top":BREAK,"memory":MEMORY_SIZE} as JSON.
EMSCRIPTEN_KEEPALIVE const char* orb_heap_stats() {
  using namespace orb;
  struct mallinfo info = mallinfo();
  std::string& out = Record().json;
  out = "{\"used\":" + std::to_string(static_cast<size_t>(info.uordblks)) +
        ",\"top\":" + std::to_string(reinterpret_cast<size_t>(sbrk(0))) +
        ",\"memory\":" + std::to_string(static_cast<size_t>(EM_ASM_INT({ return HEAP8.length; }))) + "}";
  return out.c_str();
}

}  // extern "C"

namespace orb {

void NoteBrowserFrame(const std::string& sceneName, double wasmMilliseconds, const BrowserFrameWork& work) {
  FrameRecord& r = Record();
  if (!r.started) {
    r.started = true;
    InstallDeviceMotion();
    orb_js_first_frame();
  }
  WatchAudioContext();
  WatchBackGesture(sceneName, kMenuScene);
  r.wasmMs[r.next] = wasmMilliseconds;
  r.endedAt[r.next] = emscripten_get_now();
  r.physicsMs[r.next] = work.physicsMilliseconds;
  r.gameSteps[r.next] = work.gameSteps;
  r.physicsSteps[r.next] = work.physicsSteps;
  r.awakeBodies3d[r.next] = work.awakeBodies3d;
  r.next = (r.next + 1) % FrameRecord::kFrames;
  ++r.total;
  if (!r.menuShown && sceneName == kMenuScene) {
    r.menuShown = true;
    orb_js_first_menu_frame();
  }
}

}  // namespace orb
#endif
