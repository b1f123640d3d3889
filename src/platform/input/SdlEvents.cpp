/*
 * Drains SDL's event queue once per call and turns what it finds into queued pointer events, back
 * presses, acceleration readings and display changes. Nothing is routed here: pointer events wait
 * in InputSystem until its Dispatch runs. The opened sensor and the finger being followed live in
 * one static state, so a touch can span many calls.
 */
#include "platform/input/SdlEvents.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"

namespace orb {
namespace {

struct PumpState {
  // Set before the first attempt, so a device without a sensor is not searched again on every
  // pump.
  bool sensorTried = false;
  SDL_Sensor* accelerometer = nullptr;
  // The finger that acts as the pointer; -1 while none does.
  SDL_FingerID primaryFinger = -1;
};

PumpState& State() {
  static PumpState state;
  return state;
}

void OpenAccelerometer(PumpState& s) {
  s.sensorTried = true;
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      s.accelerometer = SDL_SensorOpen(i);
      if (s.accelerometer) Log("input: using the device accelerometer");
      return;
    }
}

// Window coordinates can differ from the renderer's output pixels (high-density screens).
Vec2 ToTarget(Display& display, float x, float y) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(display.sdlWindow(), &ww, &wh);
  // A window without a size would mean dividing by zero, so the coordinates pass through unscaled.
  if (ww <= 0 || wh <= 0) return {x, y};
  // With a window 800 wide and a display 1600 wide, x = 200 becomes 400.
  return {x * static_cast<float>(display.width()) / static_cast<float>(ww),
          y * static_cast<float>(display.height()) / static_cast<float>(wh)};
}

// Steps add up and x and y each stay within -1..1: from (0, -1, 0), a step right gives x = 0.2,
// while a step down leaves y at -1.
void Tilt(InputSystem& input, float dx, float dy) {
  Vec3 a = input.acceleration();
  a.x = std::clamp(a.x + dx, -1.f, 1.f);
  a.y = std::clamp(a.y + dy, -1.f, 1.f);
  input.SetAcceleration(a);
}

}  // namespace

bool PumpSdlEvents(Engine& engine, Display& display) {
  PumpState& s = State();
  if (!s.sensorTried) OpenAccelerometer(s);
  InputSystem& input = engine.System<InputSystem>();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on, so events queued behind the quit are still handled before false is
        // returned.
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display.Resize(e.window.data1, e.window.data2);
        display.RedrawNext();  // uncovered, shown, restored: the window may have lost its picture
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as fingers; take them there only.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.Queue({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                     ToTarget(display, static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.Queue({PointerEvent::Phase::Move,
                     ToTarget(display, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down claims the pointer; other fingers are ignored until it lifts.
        if (e.type == SDL_FINGERDOWN && s.primaryFinger < 0) s.primaryFinger = e.tfinger.fingerId;
        if (e.tfinger.fingerId != s.primaryFinger) break;
        auto phase = e.type == SDL_FINGERDOWN   ? PointerEvent::Phase::Down
                     : e.type == SDL_FINGERUP   ? PointerEvent::Phase::Up
                                                : PointerEvent::Phase::Move;
        // SDL gives finger positions as fractions of the window, so they scale by the display size
        // directly, without ToTarget.
        input.Queue({phase, {e.tfinger.x * static_cast<float>(display.width()), e.tfinger.y * static_cast<float>(display.height())}});
        // Released only after its Up is queued; the next finger to go down can then claim the
        // pointer.
        if (e.type == SDL_FINGERUP) s.primaryFinger = -1;
        break;
      }
      case SDL_KEYDOWN:
        // A held key repeats; the back key and full screen act once per press.
        if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat) input.QueueBack();
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) display.ToggleFullscreen();
        // Once a real sensor is open, the keys below must not overwrite its readings.
        if (s.accelerometer) break;
        if (e.key.keysym.sym == SDLK_LEFT) Tilt(input, -0.2f, 0);
        if (e.key.keysym.sym == SDLK_RIGHT) Tilt(input, 0.2f, 0);
        if (e.key.keysym.sym == SDLK_UP) Tilt(input, 0, 0.2f);
        if (e.key.keysym.sym == SDLK_DOWN) Tilt(input, 0, -0.2f);
        if (e.key.keysym.sym == SDLK_SPACE) input.SetAcceleration({0, -1, 0});
        break;
      case SDL_SENSORUPDATE:
        // SDL reports m/s², so dividing by standard gravity gives g; readings of other sensors are
        // skipped.
        if (s.accelerometer && e.sensor.which == SDL_SensorGetInstanceID(s.accelerometer))
          input.SetAcceleration(Vec3{e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]} * (1.f / SDL_STANDARD_GRAVITY));
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace orb
