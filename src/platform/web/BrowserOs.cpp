#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserOs.h"

#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/web/BrowserStorage.h"

extern "C" EMSCRIPTEN_KEEPALIVE void orb_log_line(const char* line) { orb::Log(line ? line : ""); }

EM_JS(int, orb_js_open_tab, (const char* url), {
  var w = null;
  try {
    w = window.open(UTF8ToString(url), '_blank');
  } catch (e) {
    w = null;
  }
  if (!w) return 0;
  try {
    w.opener = null;
  } catch (e) {
  }
  return 1;
});

EM_JS(int, orb_js_share, (const char* subject, const char* text), {
  if (typeof navigator === 'undefined' || typeof navigator.share !== 'function') return 0;
  var data = {'title': UTF8ToString(subject), 'text': UTF8ToString(text)};
  if (typeof navigator.canShare === 'function' && !navigator.canShare(data)) return 0;
  navigator.share(data).then(function() {}, function(err) {
    // Closing the sheet is the player's choice, not a failure worth a line.
    if (err && err.name !== 'AbortError') ccall('orb_log_line', null, ['string'], ['os: share sheet failed: ' + err]);
  });
  return 1;
});

namespace {
void (*g_copyDone)(bool) = nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void orb_clipboard_done(int copied) {
  if (g_copyDone) g_copyDone(copied != 0);
}

// The clipboard is missing on a plain-http address and refuses a page without focus or
// permission; either way the answer comes later than the call. Where it is missing, the older
// copy of a selected text still works while the player's tap is fresh, as it is in the frame
// that handles the tap.
EM_JS(void, orb_js_copy, (const char* text), {
  var value = UTF8ToString(text);
  var done = function(copied) { Module['_orb_clipboard_done'](copied ? 1 : 0); };
  var fail = function(err) {
    ccall('orb_log_line', null, ['string'], ['os: clipboard failed: ' + err]);
    done(false);
  };
  var copySelected = function() {
    if (typeof document.execCommand !== 'function') return false;
    var area = document.createElement('textarea');
    var focused = document.activeElement;
    area.value = value;
    area.setAttribute('readonly', '');
    // Off screen, and large enough type that a phone does not zoom to it.
    area.style.cssText = 'position:fixed;left:-9999px;top:0;font-size:16px;opacity:0';
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (e) {
    }
    document.body.removeChild(area);
    if (focused && typeof focused.focus === 'function') focused.focus();
    return copied;
  };
  try {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(value).then(function() { done(true); }, fail);
    } else {
      var copied = copySelected();
      setTimeout(function() {
        if (copied) done(true);
        else fail('no clipboard in this browser');
      }, 0);
    }
  } catch (e) {
    setTimeout(function() { fail(e); }, 0);
  }
});

EM_JS(void, orb_js_vibrate, (int milliseconds), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
  // Before the first touch a browser refuses the buzz and says so in the console.
  // (Quoted names: the page's minifier would rename them.)
  var activation = navigator['userActivation'];
  if (activation && !activation['hasBeenActive']) return;
  try {
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});

EM_JS(void, orb_js_show_thanks, (), {
  var page = window['orbPage'];
  if (page && page['showThanks']) {
    page['showThanks']();
    return;
  }
  // A page without our shell still says goodbye and offers the way back.
  var box = document.createElement('div');
  box.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;justify-content:center;background:#1b1d2e;color:#fff;font:20px sans-serif';
  box.textContent = 'Thanks for playing';
  var again = document.createElement('button');
  again.textContent = 'Play again';
  again.onclick = function() { location.reload(); };
  box.appendChild(again);
  document.body.appendChild(box);
});

namespace orb {

bool OpenUrlInNewTab(const std::string& url) { return orb_js_open_tab(url.c_str()) != 0; }

bool ShareThroughBrowser(const std::string& subject, const std::string& text) {
  return orb_js_share(subject.c_str(), text.c_str()) != 0;
}

void CopyToClipboard(const std::string& text, void (*done)(bool copied)) {
  g_copyDone = done;
  orb_js_copy(text.c_str());
}

void VibrateThroughBrowser(int milliseconds) { orb_js_vibrate(milliseconds); }

void ShowThanksScreen() {
  FlushBrowserStorage([] { orb_js_show_thanks(); });
}

}  // namespace orb
#endif
