#include "platform/audio/AudioSystem.h"

#include <algorithm>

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
