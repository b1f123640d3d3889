#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace orb {

/// A named piece of sound made by our own code: PCM at 44100 Hz, mono float or stereo 16-bit.
class AudioClip {
 public:
  /// The rate of every clip's samples, in frames per second.
  static constexpr int kSampleRate = 44100;

  /// A mono clip; samples are nominally in [-1, 1] (values outside are clipped on playback).
  static std::shared_ptr<AudioClip> FromMono(std::string name, std::vector<float> samples);
  /// A stereo clip of interleaved left/right 16-bit frames; an odd trailing value is dropped.
  static std::shared_ptr<AudioClip> FromStereo16(std::string name, std::vector<std::int16_t> interleaved);

  /// One piece of the work that makes a clip's samples, run on the main thread; returns true
  /// once `interleaved` holds all of its stereo 16-bit frames.
  using MakingStep = std::function<bool(std::vector<std::int16_t>& interleaved)>;
  /// A stereo clip of `frames` frames that `step` makes a piece per call, so that a long clip
  /// costs no single frame much: a source asked to play it starts once it is made (the audio
  /// system gives the making a slice of every frame), and reading its samples finishes it at once.
  /// Its frames are the device's own format, so that first play copies and converts nothing.
  static std::shared_ptr<AudioClip> MadeInSteps(std::string name, std::size_t frames, MakingStep step);

  /// A sample in [-1, 1] (clamped) as 16 bits, rounded to nearest; how mono clips reach the
  /// device. Plain arithmetic, so that conversion loops vectorise.
  static std::int16_t ToPcm16(float v) {
    v = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    const float scaled = v * 32767.f;
    return static_cast<std::int16_t>(scaled + (scaled < 0 ? -0.5f : 0.5f));
  }

  /// Use FromMono or FromStereo16; public only so that std::make_shared can reach it.
  AudioClip(std::string name, std::vector<float> mono, std::vector<std::int16_t> stereo);
  /// Frees the mixer chunk, which also silences every channel still playing it.
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The name callers look the clip up by.
  const std::string& name() const { return name_; }
  /// 1 for a mono clip, 2 for a stereo one (a clip made in steps is stereo from the start).
  int channels() const { return making_ || (mono_.empty() && !stereo_.empty()) ? 2 : 1; }
  /// Number of sample frames (one value per channel each); known before the samples are made.
  std::size_t frameCount() const {
    return making_ ? plannedFrames_ : channels() == 2 ? stereo_.size() / 2 : mono_.size();
  }
  /// Length in seconds at kSampleRate.
  float length() const { return static_cast<float>(frameCount()) / kSampleRate; }
  /// True once every sample is made; always for clips made from their samples.
  bool made() const { return !making_; }
  /// Runs making steps until `budgetSeconds` of wall time have passed, at least one while the
  /// clip is not made; returns made(). How the steps are spread never changes the samples.
  bool MakeFor(double budgetSeconds);

  /// The value of `frame` on `channel` (0 left, 1 right; a mono clip ignores it) in [-1, 1];
  /// 0 outside the clip. Finishes the making first.
  float Sample(std::size_t frame, int channel = 0) const;
  /// The mono samples as given; empty for a stereo clip.
  const std::vector<float>& monoSamples() const { return mono_; }
  /// The interleaved stereo frames as given or made; empty for a mono clip. Finishes the making first.
  const std::vector<std::int16_t>& stereoSamples() const {
    Finish();
    return stereo_;
  }

 private:
  friend class AudioSource;
  /// The clip as a chunk in the format of the open device, made on first use and remade when the
  /// device was reopened since (`generation` counts openings); none when it cannot be made.
  Mix_Chunk* Chunk(int generation);
  void FreeChunk();
  /// Runs the remaining making steps at once.
  void Finish() const;
  /// One making step; when it finishes the clip, its samples are fitted to the planned length.
  void MakeStep() const;

  std::string name_;
  // Making a clip does not change what it is, only when its samples exist, so the readers
  // (const) may finish it.
  mutable MakingStep making_;
  std::size_t plannedFrames_ = 0;
  std::vector<float> mono_;
  mutable std::vector<std::int16_t> stereo_;
  // The chunk's PCM when it had to be converted; the chunk only points at it (or at stereo_).
  std::vector<std::int16_t> deviceSamples_;
  Mix_Chunk* chunk_ = nullptr;
  int chunkGeneration_ = 0;
  bool chunkFailed_ = false;  // logged once per generation
};

}  // namespace orb
