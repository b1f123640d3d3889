#pragma once
#include "platform/core/Math.h"

namespace orb {

/// Feeds the device's motion sensor into the accelerometer reading of the current engine's
/// input. Phones that ask for permission are asked on the first touch or click. Events without
/// a reading (no sensor) change nothing, so the reading stays upright. Installing twice does
/// nothing more.
void InstallDeviceMotion();

/// The accelerometer reading, in g, for a browser's acceleration including gravity (m/s^2 in
/// the device's axes) while the screen is turned `screenAngle` degrees counter-clockwise from
/// the device's natural orientation (screen.orientation.angle). The browser reports the push
/// that holds the phone up, the reading is the pull of gravity in the screen's axes, so a phone
/// held upright, in portrait or in landscape, reads (0, -1, 0) as the desktop's stand-in does.
Vec3 ReadingFromDeviceMotion(double x, double y, double z, double screenAngle);

}  // namespace orb
