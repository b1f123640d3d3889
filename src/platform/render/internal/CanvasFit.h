#pragma once

namespace orb::render_internal {

/// In the page: when the canvas holds more pixels than the browser's drawing buffer (a large
/// screen at a high pixel ratio passes WebGL's limit and the buffer is clamped), shrinks the
/// canvas's backing size, keeping its shape, to what the buffer can be, so the frame is drawn
/// whole and the browser scales it to the screen. Returns the canvas's backing size then in
/// `w` and `h`, or false (leaving them) where there is no canvas: a desktop window's drawable
/// is always as large as the window.
bool FitCanvasToDrawingBuffer(int& w, int& h);

}  // namespace orb::render_internal
