#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/internal/MixerDevice.h"
#include "platform/core/Log.h"

namespace orb {

namespace {

/// A sample in [-1, 1] (clamped) as 16 bits, rounded to nearest; plain arithmetic, so the
/// conversion loop vectorises.
inline std::int16_t ToS16(float v) {
  v = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
  const float scaled = v * 32767.f;
  return static_cast<std::int16_t>(scaled + (scaled < 0 ? -0.5f : 0.5f));
}

/// The clip as interleaved 16-bit stereo at 44100 Hz, with `spare` times its size reserved for
/// a format conversion that grows the data.
std::vector<std::int16_t> StereoFrames(const AudioClip& clip, int spare) {
  const std::size_t values = 2 * clip.frameCount();
  std::vector<std::int16_t> frames(values * static_cast<std::size_t>(std::max(spare, 1)));
  if (clip.channels() == 2) {
    std::copy(clip.stereoSamples().begin(), clip.stereoSamples().begin() + static_cast<std::ptrdiff_t>(values),
              frames.begin());
  } else {
    const float* in = clip.monoSamples().data();
    std::int16_t* out = frames.data();
    for (std::size_t i = 0; i < clip.frameCount(); ++i) out[2 * i] = out[2 * i + 1] = ToS16(in[i]);
  }
  return frames;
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
  deviceSamples_.clear();
  deviceSamples_.shrink_to_fit();
}

Mix_Chunk* AudioClip::Chunk(int generation) {
  if (!audio::MixerDevice::IsOpen() || frameCount() == 0) return nullptr;
  if (chunkGeneration_ == generation && (chunk_ || chunkFailed_)) return chunk_;
  FreeChunk();
  chunkGeneration_ = generation;
  chunkFailed_ = false;

  const audio::DeviceSpec spec = audio::MixerDevice::Spec();
  const bool converted = spec.frequency != kSampleRate || spec.format != AUDIO_S16SYS || spec.channels != 2;
  SDL_AudioCVT cvt;
  if (converted && SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, kSampleRate, spec.format,
                                     static_cast<Uint8>(spec.channels), spec.frequency) < 0) {
    Log("audio: clip \"" + name_ + "\" cannot be converted for the device: " + SDL_GetError());
    chunkFailed_ = true;
    return nullptr;
  }
  deviceSamples_ = StereoFrames(*this, converted ? cvt.len_mult : 1);
  std::size_t bytes = 4 * frameCount();
  if (converted) {
    // The device settled on another format; QuickLoad wants the device's own, so convert once.
    cvt.len = static_cast<int>(bytes);
    cvt.buf = reinterpret_cast<Uint8*>(deviceSamples_.data());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      Log("audio: clip \"" + name_ + "\" cannot be converted for the device: " + SDL_GetError());
      chunkFailed_ = true;
      deviceSamples_.clear();
      return nullptr;
    }
    if (cvt.needed) bytes = static_cast<std::size_t>(cvt.len_cvt);
  }
  chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(deviceSamples_.data()), static_cast<Uint32>(bytes));
  if (!chunk_) {
    Log("audio: clip \"" + name_ + "\" cannot be loaded: " + Mix_GetError());
    chunkFailed_ = true;
    deviceSamples_.clear();
  }
  return chunk_;
}

}  // namespace orb
