#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/MixerDevice.h"

namespace orb {

namespace {
bool g_silent = false;
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* source : sources_) {
    audio::MixerDevice::GiveBack(source->channel_);
    source->channel_ = -1;
    source->system_ = nullptr;
    source->playing_ = false;
    source->waitingForClip_ = false;
  }
  sources_.clear();
  if (state_ == State::Device) audio::MixerDevice::Release();
}

void AudioSystem::SetSilent(bool silent) { g_silent = silent; }

bool AudioSystem::silentRequested() { return g_silent; }

void AudioSystem::HoldSound(bool held) { audio::MixerDevice::HoldAll(held); }

bool AudioSystem::EnsureDevice() {
  if (state_ != State::Unused) return state_ == State::Device;
  if (g_silent) {
    state_ = State::Silent;
  } else if (audio::MixerDevice::Acquire()) {
    state_ = State::Device;
  } else {
    audio::MixerDevice::Release();  // the failure is logged and remembered by the device
    state_ = State::Silent;
  }
  return state_ == State::Device;
}

void AudioSystem::BeginFrame() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool stepped = false;
  // Index loop: starting a source calls into the mixer only, never adds or removes sources.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& source = *sources_[i];
    if (!source.waitingForClip_) continue;
    if (!source.clip_->made()) {
      const double left = makingBudget_ - std::chrono::duration<double>(Clock::now() - start).count();
      if (stepped && left <= 0) continue;
      source.clip_->MakeFor(std::max(left, 0.0));
      stepped = true;
    }
    if (source.clip_->made()) source.StartOnChannel();
  }
}

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) != sources_.end()) return;
  sources_.push_back(&source);
  source.channel_ = EnsureDevice() ? audio::MixerDevice::TakeChannel() : -1;
}

void AudioSystem::Unregister(AudioSource& source) {
  auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it == sources_.end()) return;
  sources_.erase(it);
  audio::MixerDevice::GiveBack(source.channel_);
  source.channel_ = -1;
}

}  // namespace orb
