#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/os/Toast.h"
#include "platform/storage/DataFolder.h"

namespace orb {
namespace {

constexpr float kFailureToastSeconds = 4.f;

struct StorageState {
  void (*ready)(void*) = nullptr;
  void* readyContext = nullptr;
  void (*moved)() = nullptr;
  bool loaded = false;
  bool kept = false;
  bool handedOver = false;      // another tab asked for the folder; this one stores no more
  bool copying = false;
  bool copyAgain = false;       // a file changed while a copy was under way
  bool failureShown = false;
  std::vector<std::function<void()>> waiting;  // flushes that end with the next finished copy
  std::vector<std::function<void()>> nextWaiting;
};

StorageState& State() {
  static StorageState state;
  return state;
}

void StartCopy();
void HandOver();

}  // namespace
}  // namespace orb

// The copy and the tab's ownership live in browser-storage.js (loaded with the page's code);
// these reach it from inside the module, since closure renames what the page could see.
EM_JS(void, orb_js_claim_storage, (const char* folder), {
  var path = UTF8ToString(folder);
  var loaded = function(error, broken, note) {
    ccall('orb_storage_loaded', null, ['string', 'string', 'string'], [error, broken, note]);
  };
  orbBrowserStorage.claim(path, function(note) {
    try {
      FS.mkdir(path);
    } catch (e) {
    }
    orbBrowserStorage.watchForPlay();
    var hide = function() { Module['_orb_storage_page_hidden'](); };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') hide();
    });
    window.addEventListener('pagehide', hide);
    orbBrowserStorage.load(path, function(err, broken) {
      loaded(err ? orbBrowserStorage.errorText(err) : '', broken.join('; '), note);
    });
  }, function(release) {
    orbBrowserStorage.releaseWhenStored = release;
    Module['_orb_storage_hand_over']();
  }, function() {
    Module['_orb_storage_lost']();
  });
});

EM_JS(void, orb_js_copy_storage, (), {
  orbBrowserStorage.store(function(err) {
    var quota = !!err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err.message)));
    ccall('orb_storage_copied', null, ['string', 'number'], [err ? orbBrowserStorage.errorText(err) : '', quota ? 1 : 0]);
  });
});

EM_JS(void, orb_js_release_storage, (), {
  var release = orbBrowserStorage.releaseWhenStored;
  orbBrowserStorage.releaseWhenStored = null;
  if (release) release();
});

EM_JS(void, orb_js_show_moved, (), {
  var page = window['orbPage'];
  if (page && page['showMoved']) page['showMoved']();
});

// The browser's answers come back through these, named so the JavaScript side can find them.
extern "C" {

EMSCRIPTEN_KEEPALIVE void orb_storage_loaded(const char* error, const char* broken, const char* note) {
  using namespace orb;
  StorageState& s = State();
  s.loaded = true;
  if (error && *error) {
    Log(std::string("storage: the browser refused its storage (") + error + "), nothing will be saved this run");
  } else {
    s.kept = true;
    if (broken && *broken) Log(std::string("storage: dropped what could not be loaded (") + broken + "), the rest is kept");
  }
  if (note && *note) Log(std::string("storage: ") + note);
  if (s.handedOver) {
    // Asked for while this tab was still loading: the game never starts here.
    s.kept = false;
    HandOver();
    return;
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

EMSCRIPTEN_KEEPALIVE void orb_storage_copied(const char* error, int quota) {
  using namespace orb;
  StorageState& s = State();
  s.copying = false;
  if (error && *error && !s.failureShown) {
    // Said once a run: the next write tries again, and a player told twice learns nothing new.
    s.failureShown = true;
    Log(std::string("storage: could not store the data folder in the browser (") + error + ")");
    Toast::Show(quota ? "Storage full: progress not saved" : "Storage failed: progress not saved", kFailureToastSeconds);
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

EMSCRIPTEN_KEEPALIVE void orb_storage_hand_over() {
  using namespace orb;
  StorageState& s = State();
  s.handedOver = true;
  if (s.loaded) HandOver();
}

EMSCRIPTEN_KEEPALIVE void orb_storage_lost() {
  using namespace orb;
  StorageState& s = State();
  Log("storage: another tab of the page took the data folder over; this one stores nothing more");
  s.kept = false;
  if (s.moved) s.moved();
  orb_js_show_moved();
}

}  // extern "C"

namespace orb {
namespace {

void StartCopy() {
  StorageState& s = State();
  s.copying = true;
  orb_js_copy_storage();
}

// The game stops first, so nothing it writes afterwards is left out; then the last copy, and
// only once that is stored does the other tab get the lock and load.
void HandOver() {
  StorageState& s = State();
  Log("storage: the game was opened in another tab, which takes the data folder over");
  if (s.moved) s.moved();
  FlushBrowserStorage([] {
    State().kept = false;
    orb_js_release_storage();
    orb_js_show_moved();
  });
}

}  // namespace

void StartBrowserStorage(void (*ready)(void* context), void* context) {
  StorageState& s = State();
  s.ready = ready;
  s.readyContext = context;
  orb_js_claim_storage(kBrowserDataFolder);
}

void SetBrowserStorageMovedListener(void (*moved)()) { State().moved = moved; }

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
