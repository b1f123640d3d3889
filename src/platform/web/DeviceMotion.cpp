#ifdef __EMSCRIPTEN__
#include "platform/web/DeviceMotion.h"

#include <emscripten.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Pointer.h"

namespace orb {
namespace {
constexpr double kStandardGravity = 9.80665;
}

Vec3 ReadingFromDeviceMotion(double x, double y, double z, double screenAngle) {
  // The device's axes stay with the device; the game's are the screen's, which turns with it.
  double turn = screenAngle * M_PI / 180.0;
  double c = std::cos(turn), s = std::sin(turn);
  double screenX = x * c - y * s;
  double screenY = x * s + y * c;
  return {static_cast<float>(-screenX / kStandardGravity), static_cast<float>(-screenY / kStandardGravity),
          static_cast<float>(-z / kStandardGravity)};
}

}  // namespace orb

extern "C" EMSCRIPTEN_KEEPALIVE void orb_device_motion(double x, double y, double z, double screenAngle) {
  using namespace orb;
  if (!Engine::HasCurrent()) return;
  Engine::Current().System<InputSystem>().SetAcceleration(ReadingFromDeviceMotion(x, y, z, screenAngle));
}

// Read in JavaScript rather than through the html5 library: its motion record has no usable
// "which fields are there" flag, and a sensorless browser sends events full of nulls.
EM_JS(void, orb_js_install_device_motion, (), {
  if (typeof window === 'undefined' || window['orbMotionInstalled']) return;
  window['orbMotionInstalled'] = true;
  window.addEventListener('devicemotion', function(e) {
    var g = e.accelerationIncludingGravity;
    if (!g || typeof g.x !== 'number' || typeof g.y !== 'number' || typeof g.z !== 'number') return;
    if (!isFinite(g.x) || !isFinite(g.y) || !isFinite(g.z)) return;
    // Older mobile browsers have only window.orientation, with the same meaning.
    var turned = screen['orientation'] && typeof screen['orientation']['angle'] === 'number' ? screen['orientation']['angle']
      : typeof window['orientation'] === 'number' ? window['orientation'] : 0;
    Module['_orb_device_motion'](g.x, g.y, g.z, turned);
  });
  // Some phones deliver motion only after the page asks, and only from inside a gesture.
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent['requestPermission'] === 'function') {
    var ask = function() {
      document.removeEventListener('touchend', ask, true);
      document.removeEventListener('click', ask, true);
      DeviceMotionEvent['requestPermission']().then(function(answer) {
        if (answer !== 'granted') ccall('orb_log_line', null, ['string'], ['input: motion sensor permission ' + answer]);
      }, function(err) {
        ccall('orb_log_line', null, ['string'], ['input: motion sensor permission failed: ' + err]);
      });
    };
    document.addEventListener('touchend', ask, true);
    document.addEventListener('click', ask, true);
  }
});

namespace orb {

void InstallDeviceMotion() { orb_js_install_device_motion(); }

}  // namespace orb
#endif
