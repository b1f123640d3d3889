#include "platform/audio/internal/WebSoundOutput.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// SDL asks the context for a script processor, sets its onaudioprocess and connects it; each
// call of that handler mixes one buffer into the event's outputBuffer. The context's own
// createScriptProcessor is replaced by one that hands SDL a stand-in node, so the handler is
// ours to call: `fill` runs it over any arrays, a buffer at a time. Everything SDL reads of the
// event and the buffer it reads by quoted names, which the minifier leaves alone.
//
// The worklet's queue is kept `leadSeconds` ahead of the context's clock. The main thread tops
// it up whenever the worklet reports (every few milliseconds, as a task of its own, so the mixing
// never lands inside a frame) and a new sound joins the queue at its end: the lead is both how
// long the main thread may be away without a gap and how late a new sound starts.
EM_JS(int, orb_js_prepare_sound_output, (int chunkFrames, double leadSeconds, const char* workletKey), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var sdl = Module['SDL2'] = Module['SDL2'] || {};
  if (!sdl.audioContext) {
    try {
      sdl.audioContext = new Context();
    } catch (e) {
      return 0;
    }
  }
  var ctx = sdl.audioContext;
  // On the page's timeline: the device opens after the first frame (AudioSystem).
  if (window['performance'] && performance['mark']) performance['mark']('orb-sound-device');
  var page = window['orbPage'] = window['orbPage'] || {};
  var record = page['audio'] = page['audio'] || {'state': 'none', 'resumedBy': null, 'changes': []};
  var workletSource = Module[UTF8ToString(workletKey)];
  var makeProcessor = Object.getPrototypeOf(ctx)['createScriptProcessor'];

  ctx['createScriptProcessor'] = function(bufferSize, inputs, outputs) {
    var handler = null;
    var output = null;  // the node that plays, once there is one
    var closed = false;
    var chunk = bufferSize;
    var channels = outputs || 2;
    var fill = function(left, right, frames) {
      for (var k = 0; k + chunk <= frames; k += chunk) {
        var views = [left.subarray(k, k + chunk), right.subarray(k, k + chunk)];
        handler({'outputBuffer': {'numberOfChannels': channels, 'getChannelData': function(c) { return views[c]; }}});
      }
    };
    var startScriptProcessor = function() {
      // The old way, for browsers without worklets: the browser asks on the main thread.
      var size = chunk * Math.max(1, Math.round(2048 / chunk));
      var node = makeProcessor.call(ctx, size, 0, channels);
      node['onaudioprocess'] = function(e) {
        if (!handler) return;
        var out = e['outputBuffer'];
        fill(out['getChannelData'](0), out['getChannelData'](channels > 1 ? 1 : 0), size);
      };
      node['connect'](ctx['destination']);
      output = node;
      record['output'] = 'script processor';
      record['periodMs'] = size / ctx['sampleRate'] * 1000;
    };
    var startWorklet = function() {
      var lead = Math.round(leadSeconds * ctx['sampleRate']);
      var writeAt = -1;
      var Worklet = window['AudioWorkletNode'];
      var node = new Worklet(ctx, 'orb-sound-queue',
          {'numberOfInputs': 0, 'numberOfOutputs': 1, 'outputChannelCount': [2]});
      var lastTop = 0;  // performance.now() of the last top-up while running; 0 while not
      var top = function() {
        if (!handler || ctx['state'] !== 'running') {
          lastTop = 0;
          return;
        }
        // How long the main thread was away between two top-ups: a gap in the sound is to be
        // expected only behind an absence longer than the lead.
        var t = performance.now();
        if (lastTop && t - lastTop > record['longestAwayMs']) record['longestAwayMs'] = t - lastTop;
        lastTop = t;
        var now = Math.round(ctx['currentTime'] * ctx['sampleRate']);
        // Fallen behind (or the first piece): start again a little ahead, as soon as the clock
        // the worklet reads allows.
        var restart = writeAt < now;
        if (restart) {
          if (writeAt >= 0) record['restarts']++;
          writeAt = now + 256;
        }
        // Each piece costs a message each way, whatever its size: top up only once two chunks
        // are missing, so the queue holds between its lead and two chunks less.
        var frames = Math.ceil((now + lead - writeAt) / chunk) * chunk;
        if (frames <= 0 || (!restart && frames < 2 * chunk)) return;
        var left = new Float32Array(frames), right = new Float32Array(frames);
        fill(left, right, frames);
        // Mixing a whole lead at once takes a while (the first time above all, when the tap that
        // unlocked the sound is in it), and the worklet drops what is past when a piece arrives:
        // a restarted stream is stamped from the clock after the mixing, with room for the post.
        if (restart) writeAt = Math.max(writeAt, Math.round(ctx['currentTime'] * ctx['sampleRate']) + 1024);
        node['port']['postMessage']({'at': writeAt, 'left': left, 'right': right}, [left.buffer, right.buffer]);
        writeAt += frames;
        record['pieces']++;
      };
      node['port']['onmessage'] = function(e) {
        var m = e['data'];
        record['underruns'] = m['underruns'];
        record['missingMs'] = m['missing'] / ctx['sampleRate'] * 1000;
        var queuedMs = m['queued'] / ctx['sampleRate'] * 1000;
        var low = record['queuedMinMs'];
        if (record['pieces'] > 0 && (low === null || queuedMs < low)) record['queuedMinMs'] = queuedMs;
        top();
      };
      node['connect'](ctx['destination']);
      output = node;
      record['output'] = 'worklet';
      record['leadMs'] = leadSeconds * 1000;
      record['underruns'] = 0;
      record['missingMs'] = 0;
      record['queuedMinMs'] = null;
      record['restarts'] = 0;
      record['pieces'] = 0;
      record['longestAwayMs'] = 0;
      // The first piece goes at once when the context runs already, else when a touch starts it.
      ctx.addEventListener('statechange', top);
      top();
    };
    var standIn = {
      'bufferSize': bufferSize,
      'connect': function() {
        if (output || closed) return;
        if (!workletSource || !ctx['audioWorklet'] || !window['AudioWorkletNode']) {
          startScriptProcessor();
          return;
        }
        var url = URL.createObjectURL(new Blob([workletSource], {'type': 'text/javascript'}));
        ctx['audioWorklet']['addModule'](url).then(function() {
          URL.revokeObjectURL(url);
          if (!closed) startWorklet();
        }, function() {
          URL.revokeObjectURL(url);
          if (!closed) startScriptProcessor();
        });
      },
      'disconnect': function() {
        closed = true;
        handler = null;
        if (output) output['disconnect']();
        output = null;
      }
    };
    Object.defineProperty(standIn, 'onaudioprocess', {
      'get': function() { return handler; },
      'set': function(f) { handler = f; }
    });
    return standIn;
  };
  return chunkFrames;
});

EM_JS(int, orb_js_sound_audible, (), {
  var sdl = Module['SDL2'];
  return sdl && sdl.audioContext && sdl.audioContext['state'] === 'running' ? 1 : 0;
});

namespace orb::audio {

namespace {
// Frames per call of the mixer: small, so the queue is topped up close to its lead.
constexpr int kChunkFrames = 512;
// How far the queue runs ahead of the speaker: a frame of up to about a tenth of a second, plus
// the time until the main thread's next top-up, passes without a gap, and a tap's sound still
// starts within about an eighth of a second.
constexpr double kLeadSeconds = 0.12;
}  // namespace

int PrepareWebSoundOutput() { return orb_js_prepare_sound_output(kChunkFrames, kLeadSeconds, "orbSoundWorklet"); }

bool WebSoundAudible() { return orb_js_sound_audible() != 0; }

}  // namespace orb::audio

#else

namespace orb::audio {
int PrepareWebSoundOutput() { return 0; }
bool WebSoundAudible() { return true; }
}  // namespace orb::audio

#endif
