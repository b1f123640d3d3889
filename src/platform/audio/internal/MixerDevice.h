#pragma once
#include <cstdint>

namespace orb::audio {

/// The device format that SDL_mixer actually opened.
struct DeviceSpec {
  int frequency = 0;
  std::uint16_t format = 0;
  int channels = 0;
};

/// The one SDL_mixer device of the process, shared by the audio systems of every engine, and
/// its channels, handed out one per sound source. Main thread only.
class MixerDevice {
 public:
  /// Adds a user and opens the device for the first one: the configured driver first, then the
  /// dummy driver. Returns whether a device is open; a failure is logged and remembered, so later
  /// users run silent at once.
  static bool Acquire();
  /// Removes a user; the last one closes the device.
  static void Release();
  /// True while a device is open.
  static bool IsOpen();
  /// Counts the openings of the device, so clips can tell a chunk made for an older device.
  static int Generation();
  /// The opened format; zeros while closed.
  static DeviceSpec Spec();
  /// A free mixer channel, growing the mixer's channel count when none is free; -1 while closed.
  static int TakeChannel();
  /// Halts the channel, resets its volume and frees it for the next source. Ignores -1.
  static void GiveBack(int channel);
  /// The mixer's level (0 to 128) for a source volume of 0 to 1: the volume times the mix's
  /// headroom (MixLimiter), which the limiter after the mix gives back.
  static int MixerLevel(float volume);
  /// Sets a channel that was handed out to a source volume of 0 to 1, at its mixer level.
  static void SetChannelVolume(int channel, float volume);
  /// The mixer's volume of a channel, 0 to 128; -1 while closed or for a channel not handed out.
  static int ChannelVolume(int channel);
  /// Whether what the device plays can be heard now: false while closed, on the dummy driver
  /// and while a page's sound waits for its first touch (or sleeps while hidden).
  static bool Audible();
  /// Holds every channel where it is (true) or lets them all play on (false); channels keep
  /// counting as playing while held. Does nothing while closed.
  static void HoldAll(bool held);
  /// Forgets a fallback to the dummy driver and a failure, so the next opening tries the
  /// configured driver again. For tests; does nothing while the device is open.
  static void ForgetFallback();
};

}  // namespace orb::audio
