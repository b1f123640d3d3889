#pragma once
#include <cstddef>
#include <cstdint>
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

  /// Use FromMono or FromStereo16; public only so that std::make_shared can reach it.
  AudioClip(std::string name, std::vector<float> mono, std::vector<std::int16_t> stereo);
  /// Frees the mixer chunk, which also silences every channel still playing it.
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The name callers look the clip up by.
  const std::string& name() const { return name_; }
  /// 1 for a mono clip, 2 for a stereo one.
  int channels() const { return mono_.empty() && !stereo_.empty() ? 2 : 1; }
  /// Number of sample frames (one value per channel each).
  std::size_t frameCount() const { return channels() == 2 ? stereo_.size() / 2 : mono_.size(); }
  /// Length in seconds at kSampleRate.
  float length() const { return static_cast<float>(frameCount()) / kSampleRate; }
  /// The value of `frame` on `channel` (0 left, 1 right; a mono clip ignores it) in [-1, 1];
  /// 0 outside the clip.
  float Sample(std::size_t frame, int channel = 0) const;
  /// The mono samples as given; empty for a stereo clip.
  const std::vector<float>& monoSamples() const { return mono_; }
  /// The interleaved stereo frames as given; empty for a mono clip.
  const std::vector<std::int16_t>& stereoSamples() const { return stereo_; }

 private:
  friend class AudioSource;
  /// The clip as a chunk in the format of the open device, made on first use and remade when the
  /// device was reopened since (`generation` counts openings); none when it cannot be made.
  Mix_Chunk* Chunk(int generation);
  void FreeChunk();

  std::string name_;
  std::vector<float> mono_;
  std::vector<std::int16_t> stereo_;
  std::vector<std::int16_t> deviceSamples_;  // the chunk's PCM; the chunk only points at it
  Mix_Chunk* chunk_ = nullptr;
  int chunkGeneration_ = 0;
  bool chunkFailed_ = false;  // logged once per generation
};

}  // namespace orb
