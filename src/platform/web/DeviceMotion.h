#pragma once
#include "platform/core/Math.h"

namespace orb {

/// Feeds the device's motion sensor into the accelerometer reading of the current engine's
/// input. Phones that ask for permission are asked on the first touch or click. Events without
/// a reading (no sensor) change nothing, so the reading stays upright. Installing twice does
/// nothing more.
void InstallDeviceMotion();

/// The accelerometer reading, in g, for a browser's acceleration including gravity (m/s^2 in
/// the device's axes): the browser reports the push that holds the phone up, the reading is the
/// pull of gravity, so a phone held upright reads (0, -1, 0) as the desktop's stand-in does.
Vec3 ReadingFromDeviceMotion(double x, double y, double z);

}  // namespace orb
