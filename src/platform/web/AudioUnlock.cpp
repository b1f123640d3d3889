#ifdef __EMSCRIPTEN__
#include "platform/web/AudioUnlock.h"

#include <emscripten.h>

// Returns 1 once the context exists and is watched. The gesture listeners go on at the first
// call, before there is a context, so an early tap is not lost: it resumes the context as soon
// as one exists, since the browser lets a context made right after a gesture start.
EM_JS(int, orb_js_watch_audio, (), {
  var page = window['orbPage'] = window['orbPage'] || {};
  var record = page['audio'] = page['audio'] || {'state': 'none', 'resumedBy': null, 'changes': []};
  var note = function(state, by) {
    record['state'] = state;
    if (by) record['resumedBy'] = by;
    record['changes'].push({'state': state, 'by': by || null, 'at': performance.now()});
    if (record['changes'].length > 50) record['changes'].shift();
  };
  var context = function() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  };
  if (!page['audioGestures']) {
    page['audioGestures'] = true;
    var resume = function(e) {
      var ctx = context();
      if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
      var by = e.type;
      ctx.resume().then(function() {
        if (ctx.state === 'running') note('running', by);
      }, function() {});
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function(type) {
      document.addEventListener(type, resume, true);
    });
  }
  var ctx = context();
  if (!ctx) return 0;
  if (page['audioWatched'] !== ctx) {
    page['audioWatched'] = ctx;
    // A resume asked for outside a gesture (SDL's on touchstart) waits until the context
    // starts; when the game closes its sound first (quit) that wait ends in a rejection that
    // nobody handles, which the console reports as an error. Mark them all handled.
    var resumeNow = ctx.resume.bind(ctx);
    ctx.resume = function() {
      var pending = resumeNow();
      pending.catch(function() {});
      return pending;
    };
    note(ctx.state, null);
    ctx.addEventListener('statechange', function() {
      if (record['state'] !== ctx.state) note(ctx.state, null);
    });
    // A hidden page's sound is held, but a running context still asks for samples and gets
    // zeros, which keeps the audio hardware (and the battery) busy: it sleeps until shown again.
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) {
        if (ctx.state !== 'running') return;
        record['suspendedWhileHidden'] = true;
        ctx.suspend().catch(function() {});
      } else if (record['suspendedWhileHidden']) {
        record['suspendedWhileHidden'] = false;
        ctx.resume();
      }
    });
  }
  return 1;
});

namespace orb {
namespace {
bool g_watching = false;
long g_calls = 0;
}

void WatchAudioContext() {
  if (g_watching) return;
  // A game without sound (no Web Audio in this browser) never makes a context: after the first
  // ten seconds look only once a second.
  if (++g_calls > 600 && g_calls % 60 != 0) return;
  g_watching = orb_js_watch_audio() != 0;
}

}  // namespace orb
#endif
