#pragma once
#include <cstddef>
#include <cstdint>

namespace orb {

/// The last stage of the mix. The mixer sums its channels in 16 bits and saturates at full
/// scale, so every channel plays `kHeadroom` times its volume and the sum keeps clear of full
/// scale however many sounds overlap; this stage then gives the level back (`kMakeUp`) and holds
/// the peaks of an overlap under `kCeiling` with a gain that drops at once and recovers
/// smoothly. A lone sound passes at its own level, untouched.
class MixLimiter {
 public:
  /// Channel gain of the mix: eight sources (the audio pool's ceiling) at a clip peak of 0.55
  /// sum to 0.88 of full scale at this gain.
  static constexpr float kHeadroom = 0.2f;
  /// What the limiter gives back, so a lone sound is as loud as its clip.
  static constexpr float kMakeUp = 1 / kHeadroom;
  /// The highest output magnitude, a little under full scale (about -0.9 dBFS).
  static constexpr float kCeiling = 0.9f;

  /// `channels` interleaved samples per frame at `frequency` frames a second.
  MixLimiter(int frequency, int channels);

  /// Processes interleaved 16-bit samples in place.
  void Process(std::int16_t* samples, std::size_t frames);
  /// Processes interleaved float samples (full scale 1) in place.
  void Process(float* samples, std::size_t frames);

  /// The gain the limiter applies now, on top of the make-up (1 when nothing is held down).
  float gain() const { return gain_; }

 private:
  /// The gain for one frame whose loudest sample, after the make-up, has magnitude `peak`.
  float Step(float peak);

  int channels_;
  float gain_ = 1;
  int holdLeft_ = 0;
  int holdFrames_;
  float release_;
};

}  // namespace orb
