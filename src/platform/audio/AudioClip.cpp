/*
 * Holds a clip's samples, makes them piece by piece where asked to, and turns them into the mixer
 * chunk that a source plays. MakeFor() spreads the making over several calls, while Sample(),
 * stereoSamples() and Chunk() finish the rest at once. Chunk() keeps its result, or its failure,
 * for one opening of the device. The chunk points into stereo_ or deviceSamples_, so that buffer
 * must stay in place until FreeChunk() has run.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/audio/internal/MixerDevice.h"
#include "platform/core/Log.h"

namespace orb {

namespace {

/// The clip as interleaved 16-bit stereo at 44100 Hz, with `spare` times its size reserved for
/// a format conversion that grows the data.
std::vector<std::int16_t> StereoFrames(const AudioClip& clip, int spare) {
  const std::size_t values = 2 * clip.frameCount();
  // SDL converts in place, so the buffer needs room for the grown data: with a spare of 2, 100
  // frames reserve 400 values, of which the first 200 are filled here.
  std::vector<std::int16_t> frames(values * static_cast<std::size_t>(std::max(spare, 1)));
  if (clip.channels() == 2) {
    std::copy(clip.stereoSamples().begin(), clip.stereoSamples().begin() + static_cast<std::ptrdiff_t>(values),
              frames.begin());
  } else {
    const float* in = clip.monoSamples().data();
    std::int16_t* out = frames.data();
    for (std::size_t i = 0; i < clip.frameCount(); ++i) out[2 * i] = out[2 * i + 1] = AudioClip::ToPcm16(in[i]);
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

std::shared_ptr<AudioClip> AudioClip::MadeInSteps(std::string name, std::size_t frames, MakingStep step) {
  auto clip = FromStereo16(std::move(name), {});
  // While making_ is set, channels() and frameCount() report stereo and this planned length,
  // although stereo_ is still empty or partly filled.
  clip->plannedFrames_ = frames;
  clip->making_ = std::move(step);
  return clip;
}

AudioClip::AudioClip(std::string name, std::vector<float> mono, std::vector<std::int16_t> stereo)
    : name_(std::move(name)), mono_(std::move(mono)), stereo_(std::move(stereo)) {}

AudioClip::~AudioClip() { FreeChunk(); }

void AudioClip::MakeStep() const {
  // A step that returns false leaves making_ set, so the next call carries on with the same
  // buffer.
  if (!making_ || !making_(stereo_)) return;
  making_ = nullptr;
  assert(stereo_.size() == 2 * plannedFrames_ && "a clip made in steps keeps the length it promised");
  // From here frameCount() reads stereo_ instead of plannedFrames_; cutting or padding with
  // silence keeps the reported length the same.
  stereo_.resize(2 * plannedFrames_, 0);
}

void AudioClip::Finish() const {
  while (making_) MakeStep();
}

bool AudioClip::MakeFor(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The budget is tested after the step, so even a budget of zero makes progress.
  do {
    MakeStep();
  } while (making_ && std::chrono::duration<double>(Clock::now() - start).count() < budgetSeconds);
  return made();
}

float AudioClip::Sample(std::size_t frame, int channel) const {
  Finish();
  if (frame >= frameCount()) return 0;
  if (channels() == 1) return std::clamp(mono_[frame], -1.f, 1.f);
  int c = channel == 1 ? 1 : 0;
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
  return stereo_[2 * frame + c] / 32768.f;
}

void AudioClip::FreeChunk() {
  // Mix_FreeChunk halts the channels that still play the chunk; it is safe after the device closed.
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  // Released only after the chunk, which may have been playing out of this buffer.
  deviceSamples_.clear();
  deviceSamples_.shrink_to_fit();
}

Mix_Chunk* AudioClip::Chunk(int generation) {
  if (!audio::MixerDevice::IsOpen() || frameCount() == 0) return nullptr;
  Finish();
  // A failure is remembered as well, so a clip that cannot be loaded is not tried again until the
  // device is reopened.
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
  // Two 16-bit channels make 4 bytes a frame, so one second is 44100 * 4 = 176400 bytes.
  std::size_t bytes = 4 * frameCount();
  if (!converted && channels() == 2) {
    // Already the device's format: the chunk plays the clip's own frames, which never change.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo_.data()), static_cast<Uint32>(bytes));
    if (!chunk_) {
      Log("audio: clip \"" + name_ + "\" cannot be loaded: " + Mix_GetError());
      chunkFailed_ = true;
    }
    return chunk_;
  }
  deviceSamples_ = StereoFrames(*this, converted ? cvt.len_mult : 1);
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
    // The chunk takes the converted length, as the buffer was sized for the conversion's working
    // space and may be longer.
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
