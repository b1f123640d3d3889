#pragma once

namespace orb {

class Engine;
class Display;

/// Turns pending window events into engine input: mouse and the first finger become the primary
/// pointer, the arrow keys tilt the stand-in accelerometer, a real accelerometer is read when the
/// device has one, Escape and a phone's back key are back presses, F11 toggles full screen, and
/// resizes reach the display. Returns false once the window asks to close.
bool PumpSdlEvents(Engine& engine, Display& display);

}  // namespace orb
