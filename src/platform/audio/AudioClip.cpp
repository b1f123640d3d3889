#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/internal/MixerDevice.h"
#include "platform/core/Log.h"

namespace orb {

namespace {

std::int16_t ToS16(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

/// The clip as interleaved 16-bit stereo at 44100 Hz, in the machine's byte order.
std::vector<std::uint8_t> StereoBytes(const AudioClip& clip) {
  std::vector<std::int16_t> frames;
  if (clip.channels() == 2) {
    frames.assign(clip.stereoSamples().begin(), clip.stereoSamples().begin() + 2 * clip.frameCount());
  } else {
    frames.reserve(2 * clip.frameCount());
    for (float v : clip.monoSamples()) {
      std::int16_t s = ToS16(v);
      frames.push_back(s);
      frames.push_back(s);
    }
  }
  std::vector<std::uint8_t> bytes(frames.size() * sizeof(std::int16_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), frames.data(), bytes.size());
  return bytes;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromMono(std::string name, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), std::vector<std::int16_t>{});
}

std::shared_ptr<AudioClip> AudioClip::FromStereo16(std::string name, std::vector<std::int16_t> interleaved) {
  if (interleaved.size() % 2) interleaved.pop_back();
  return std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, std::move(interleaved));
}

AudioClip::AudioClip(std::string name, std::vector<float> mono, std::vector<std::int16_t> stereo)
    : name_(std::move(name)), mono_(std::move(mono)), stereo_(std::move(stereo)) {}

AudioClip::~AudioClip() { FreeChunk(); }

float AudioClip::Sample(std::size_t frame, int channel) const {
  if (frame >= frameCount()) return 0;
  if (channels() == 1) return std::clamp(mono_[frame], -1.f, 1.f);
  int c = channel == 1 ? 1 : 0;
  return stereo_[2 * frame + c] / 32768.f;
}

void AudioClip::FreeChunk() {
  // Mix_FreeChunk halts the channels that still play the chunk; it is safe after the device closed.
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  deviceBytes_.clear();
  deviceBytes_.shrink_to_fit();
}

Mix_Chunk* AudioClip::Chunk(int generation) {
  if (!audio::MixerDevice::IsOpen() || frameCount() == 0) return nullptr;
  if (chunkGeneration_ == generation && (chunk_ || chunkFailed_)) return chunk_;
  FreeChunk();
  chunkGeneration_ = generation;
  chunkFailed_ = false;

  std::vector<std::uint8_t> bytes = StereoBytes(*this);
  const audio::DeviceSpec spec = audio::MixerDevice::Spec();
  if (spec.frequency != kSampleRate || spec.format != AUDIO_S16SYS || spec.channels != 2) {
    // The device settled on another format; QuickLoad wants the device's own, so convert once.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, kSampleRate, spec.format, static_cast<Uint8>(spec.channels),
                          spec.frequency) < 0) {
      Log("audio: clip \"" + name_ + "\" cannot be converted for the device: " + SDL_GetError());
      chunkFailed_ = true;
      return nullptr;
    }
    cvt.len = static_cast<int>(bytes.size());
    bytes.resize(bytes.size() * static_cast<std::size_t>(cvt.len_mult));
    cvt.buf = bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      Log("audio: clip \"" + name_ + "\" cannot be converted for the device: " + SDL_GetError());
      chunkFailed_ = true;
      return nullptr;
    }
    bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  }
  deviceBytes_ = std::move(bytes);
  chunk_ = Mix_QuickLoad_RAW(deviceBytes_.data(), static_cast<Uint32>(deviceBytes_.size()));
  if (!chunk_) {
    Log("audio: clip \"" + name_ + "\" cannot be loaded: " + Mix_GetError());
    chunkFailed_ = true;
    deviceBytes_.clear();
  }
  return chunk_;
}

}  // namespace orb
