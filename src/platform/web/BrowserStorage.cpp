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
  bool lost = false;            // another tab took the folder over without asking
  int lastCopy = 0;             // copies are numbered from 1
  int changeCopy = 0;           // the copy under way for changed files, 0 when none is
  bool copyAgain = false;       // a file changed while that copy was under way
  bool failureShown = false;
  // Flushes, each ending with the copy started for it.
  std::vector<std::pair<int, std::function<void()>>> waiting;
};

StorageState& State() {
  static StorageState state;
  return state;
}

void StartCopy(bool forChanges, std::function<void()> done);
void CopyChanges();
void HandOver();

}  // namespace
}  // namespace orb

// The copy and the tab's ownership live in browser-storage.js (loaded with the page's code);
// these reach it from inside the module, since closure renames what the page could see.
EM_JS(void, orb_js_claim_storage, (const char* folder), {
  orbBrowserStorage.follow(UTF8ToString(folder), {
    'owned': function() {
      orbBrowserStorage.watchForPlay();
      // What is stored first, then (in a later transaction) that the tab went, so a tab that
      // takes the data from one in the background finds everything it held.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') Module['_orb_storage_page_hidden']();
        orbBrowserStorage.noteVisibility(false);
      });
      window.addEventListener('pagehide', function() {
        Module['_orb_storage_page_hidden']();
        orbBrowserStorage.noteVisibility(true);
      });
    },
    'loaded': function(err, broken) {
      ccall('orb_storage_loaded', null, ['string', 'string'], [err ? orbBrowserStorage.errorText(err) : '', broken.join('; ')]);
    },
    'handOver': function(release) {
      orbBrowserStorage.releaseWhenStored = release;
      Module['_orb_storage_hand_over']();
    },
    'lost': function() { Module['_orb_storage_lost'](); }
  });
});

EM_JS(void, orb_js_copy_storage, (int copy), {
  orbBrowserStorage.store(function(err) {
    var quota = !!err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err.message)));
    ccall('orb_storage_copied', null, ['string', 'number', 'number'], [err ? orbBrowserStorage.errorText(err) : '', quota ? 1 : 0, copy]);
  });
});

EM_JS(void, orb_js_release_storage, (), {
  var release = orbBrowserStorage.releaseWhenStored;
  orbBrowserStorage.releaseWhenStored = null;
  orbBrowserStorage.closeDatabase();
  if (release) release();
});

EM_JS(void, orb_js_show_moved, (), {
  var page = window['orbPage'];
  if (page && page['showMoved']) page['showMoved']();
});

// The browser's answers come back through these, named so the JavaScript side can find them.
extern "C" {

EMSCRIPTEN_KEEPALIVE void orb_storage_loaded(const char* error, const char* broken) {
  using namespace orb;
  StorageState& s = State();
  s.loaded = true;
  if (error && *error) {
    // Never an empty folder that looks loaded: nothing is copied back this run, so what the
    // store holds stays as it is for the next visit.
    Log(std::string("storage: the browser refused its storage (") + error + "), nothing will be saved this run");
  } else {
    s.kept = true;
    if (broken && *broken) Log(std::string("storage: dropped what could not be loaded (") + broken + "), the rest is kept");
  }
  if (s.lost) {
    // Taken over while this tab was still loading: the page already says where the game went.
    s.kept = false;
    return;
  }
  if (s.handedOver) {
    // Asked for while this tab was still loading: the game never starts here.
    s.kept = false;
    HandOver();
    return;
  }
  DataFolder::SetPath(kBrowserDataFolder);
  DataFolder::SetChangeListener([](const std::string&) {
    if (State().kept) CopyChanges();
  });
  if (s.ready) s.ready(s.readyContext);
  if (!s.kept) {
    // The menu shows no best score now, which the player must not take for the records lost.
    s.failureShown = true;
    Toast::Show("Storage unavailable: progress not saved", kFailureToastSeconds);
  }
}

EMSCRIPTEN_KEEPALIVE void orb_storage_copied(const char* error, int quota, int copy) {
  using namespace orb;
  StorageState& s = State();
  // A tab that lost the folder meanwhile says where the game went instead.
  if (error && *error && s.kept && !s.failureShown) {
    // Said once a run: the next write tries again, and a player told twice learns nothing new.
    s.failureShown = true;
    Log(std::string("storage: could not store the data folder in the browser (") + error + ")");
    Toast::Show(quota ? "Storage full: progress not saved" : "Storage failed: progress not saved", kFailureToastSeconds);
  }
  if (copy == s.changeCopy) {
    s.changeCopy = 0;
    bool again = s.copyAgain;
    s.copyAgain = false;
    if (again && s.kept) CopyChanges();
  }
  std::vector<std::function<void()>> done;
  for (auto it = s.waiting.begin(); it != s.waiting.end();) {
    if (it->first == copy) {
      done.push_back(std::move(it->second));
      it = s.waiting.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& f : done)
    if (f) f();
}

// A copy of its own at once, even beside one under way: a page being closed runs no callback
// again, so a copy that waited for the earlier one to finish would never be made.
EMSCRIPTEN_KEEPALIVE void orb_storage_page_hidden() {
  using namespace orb;
  if (State().kept) StartCopy(false, nullptr);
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
  s.lost = true;
  s.kept = false;
  if (s.moved) s.moved();
  orb_js_show_moved();
}

}  // extern "C"

namespace orb {
namespace {

// Each copy stores every file not yet known to be stored, so one started beside another holds
// all that one holds too; the browser stores them in the order they were started. `done` runs
// once this copy is stored or refused (at once when nothing changed).
void StartCopy(bool forChanges, std::function<void()> done) {
  StorageState& s = State();
  int copy = ++s.lastCopy;
  if (forChanges) s.changeCopy = copy;
  if (done) s.waiting.emplace_back(copy, std::move(done));
  orb_js_copy_storage(copy);
}

// Files change in bursts (a game's end writes several): one copy at a time, and one more for
// all that changed meanwhile.
void CopyChanges() {
  StorageState& s = State();
  if (s.changeCopy)
    s.copyAgain = true;
  else
    StartCopy(true, nullptr);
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
  StartCopy(false, std::move(done));
}

bool BrowserStorageKept() { return State().kept; }

}  // namespace orb
#endif
