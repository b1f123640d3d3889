#include <emscripten.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/internal/CanvasFit.h"

// The canvas's size, and the buffer WebGL gave it, as [cw, ch, bw, bh] before any change, then
// the canvas's size after; the canvas is made smaller until the buffer is as large as it (each
// pass shrinks it to fit the buffer given, which a smaller canvas gets whole). -1: no canvas.
EM_JS(int, orb_js_fit_canvas, (int* sizes), {
  var canvas = Module['canvas'];
  var gl = typeof GLctx !== 'undefined' ? GLctx : null;
  if (!canvas || !gl) return -1;
  HEAP32[sizes >> 2] = canvas.width;
  HEAP32[(sizes >> 2) + 1] = canvas.height;
  HEAP32[(sizes >> 2) + 2] = gl.drawingBufferWidth;
  HEAP32[(sizes >> 2) + 3] = gl.drawingBufferHeight;
  var shrunk = 0;
  for (var pass = 0; pass < 4; ++pass) {
    var cw = canvas.width, ch = canvas.height, bw = gl.drawingBufferWidth, bh = gl.drawingBufferHeight;
    if (bw >= cw && bh >= ch) break;
    var f = Math.min(bw / cw, bh / ch);
    canvas.width = Math.max(1, Math.floor(cw * f));
    canvas.height = Math.max(1, Math.floor(ch * f));
    shrunk = 1;
  }
  HEAP32[(sizes >> 2) + 4] = canvas.width;
  HEAP32[(sizes >> 2) + 5] = canvas.height;
  return shrunk;
});

namespace orb::render_internal {

bool FitCanvasToDrawingBuffer(int& w, int& h) {
  int sizes[6] = {};
  int shrunk = orb_js_fit_canvas(sizes);
  if (shrunk < 0) return false;
  w = sizes[4];
  h = sizes[5];
  static bool logged = false;
  if (shrunk && !logged) {
    logged = true;
    Log("render: the canvas " + std::to_string(sizes[0]) + "x" + std::to_string(sizes[1]) +
        " is larger than the drawing buffer the browser gives (" + std::to_string(sizes[2]) + "x" +
        std::to_string(sizes[3]) + "); drawing fewer pixels, scaled to the screen");
  }
  return true;
}

}  // namespace orb::render_internal
