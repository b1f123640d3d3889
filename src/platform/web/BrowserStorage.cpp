#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace orb {
namespace {

struct StorageState {
  void (*ready)(void*) = nullptr;
  void* readyContext = nullptr;
  bool kept = false;
  bool copying = false;
  bool copyAgain = false;       // a file changed while a copy was under way
  bool failureLogged = false;
  std::vector<std::function<void()>> waiting;  // flushes that end with the next finished copy
  std::vector<std::function<void()>> nextWaiting;
};

StorageState& State() {
  static StorageState state;
  return state;
}

void StartCopy();

}  // namespace
}  // namespace orb

// The browser's answers come back through these, named so the JavaScript side can find them.
extern "C" {

EMSCRIPTEN_KEEPALIVE void orb_storage_loaded(const char* error) {
  using namespace orb;
  StorageState& s = State();
  if (error && *error) {
    Log(std::string("storage: the browser refused its storage (") + error + "), nothing will be saved this run");
  } else {
    s.kept = true;
  }
  DataFolder::SetPath(kBrowserDataFolder);
  DataFolder::SetChangeListener([](const std::string&) {
    StorageState& st = State();
    if (!st.kept) return;
    if (st.copying)
      st.copyAgain = true;
    else
      StartCopy();
  });
  if (s.ready) s.ready(s.readyContext);
}

EMSCRIPTEN_KEEPALIVE void orb_storage_copied(const char* error) {
  using namespace orb;
  StorageState& s = State();
  s.copying = false;
  if (error && *error && !s.failureLogged) {
    s.failureLogged = true;
    Log(std::string("storage: could not store the data folder in the browser (") + error + ")");
  }
  std::vector<std::function<void()>> done;
  done.swap(s.waiting);
  if (s.copyAgain || !s.nextWaiting.empty()) {
    s.copyAgain = false;
    s.waiting.swap(s.nextWaiting);
    StartCopy();
  }
  for (auto& f : done)
    if (f) f();
}

EMSCRIPTEN_KEEPALIVE void orb_storage_page_hidden() {
  using namespace orb;
  StorageState& s = State();
  if (!s.kept) return;
  if (s.copying)
    s.copyAgain = true;
  else
    StartCopy();
}

}  // extern "C"

// IDBFS is mounted from inside the module: the page shell cannot reach FS once closure has
// renamed it. Errors come back as text; an empty text means success.
EM_JS(void, orb_js_mount_storage, (const char* folder), {
  var path = UTF8ToString(folder);
  var report = function(err) {
    var text = err ? String(err.message || err) : "";
    ccall('orb_storage_loaded', null, ['string'], [text]);
  };
  try {
    FS.mkdir(path);
  } catch (e) {
  }
  try {
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    report(e);
    return;
  }
  var hide = function() {
    if (Module['_orb_storage_page_hidden']) Module['_orb_storage_page_hidden']();
  };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') hide();
  });
  window.addEventListener('pagehide', hide);
  try {
    FS.syncfs(true, function(err) { report(err); });
  } catch (e) {
    report(e);
  }
});

EM_JS(void, orb_js_copy_storage, (), {
  var report = function(err) {
    var text = err ? String(err.message || err) : "";
    ccall('orb_storage_copied', null, ['string'], [text]);
  };
  try {
    FS.syncfs(false, function(err) { report(err); });
  } catch (e) {
    setTimeout(function() { report(e); }, 0);
  }
});

namespace orb {
namespace {

void StartCopy() {
  StorageState& s = State();
  s.copying = true;
  orb_js_copy_storage();
}

}  // namespace

void StartBrowserStorage(void (*ready)(void* context), void* context) {
  StorageState& s = State();
  s.ready = ready;
  s.readyContext = context;
  orb_js_mount_storage(kBrowserDataFolder);
}

void FlushBrowserStorage(std::function<void()> done) {
  StorageState& s = State();
  if (!s.kept) {
    if (done) done();
    return;
  }
  if (s.copying) {
    s.nextWaiting.push_back(std::move(done));
    return;
  }
  s.waiting.push_back(std::move(done));
  StartCopy();
}

bool BrowserStorageKept() { return State().kept; }

}  // namespace orb
#endif
