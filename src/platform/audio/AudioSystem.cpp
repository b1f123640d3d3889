/*
 * Decides once per engine whether sound goes to the mixer device or runs silent, and keeps the
 * list of sources that share that decision. Registering a source normally forces the decision and
 * takes a channel; while the device is awaited, sources join without one and BeginFrame opens the
 * device later. BeginFrame then makes unfinished clips within a time budget and starts the waiting
 * sources. The settings at the top are shared by all systems in the process.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/internal/MixerDevice.h"

namespace orb {

namespace {
bool g_silent = false;
#ifdef __EMSCRIPTEN__
bool g_deviceAfterFirstFrame = true;
int g_makingDelay = 60;
#else
bool g_deviceAfterFirstFrame = false;
int g_makingDelay = 0;
#endif
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* source : sources_) {
    audio::MixerDevice::GiveBack(source->channel_);
    source->channel_ = -1;
    source->system_ = nullptr;
    source->playing_ = false;
    source->waitingToStart_ = false;
  }
  sources_.clear();
  if (state_ == State::Device) audio::MixerDevice::Release();
}

void AudioSystem::SetSilent(bool silent) { g_silent = silent; }

bool AudioSystem::silentRequested() { return g_silent; }

void AudioSystem::HoldSound(bool held) { audio::MixerDevice::HoldAll(held); }

void AudioSystem::SetDeviceAfterFirstFrame(bool later) { g_deviceAfterFirstFrame = later; }

void AudioSystem::SetMakingDelay(int frames) { g_makingDelay = frames; }

bool AudioSystem::deviceAwaited() const {
  return state_ == State::Unused && g_deviceAfterFirstFrame && !g_silent && framesBegun_ < 2;
}

bool AudioSystem::EnsureDevice() {
  // The first outcome is final: a later SetSilent does not change a system that has already
  // decided.
  if (state_ != State::Unused) return state_ == State::Device;
  if (g_silent) {
    state_ = State::Silent;
  } else if (audio::MixerDevice::Acquire()) {
    state_ = State::Device;
  } else {
    // The destructor releases only in the Device state, so a failed Acquire gets its Release here.
    audio::MixerDevice::Release();  // the failure is logged and remembered by the device
    state_ = State::Silent;
  }
  // Sources registered while the device was awaited get their channels now, or play silently.
  for (AudioSource* source : sources_) {
    if (state_ != State::Device)
      source->waitingToStart_ = false;
    else if (source->channel_ < 0) {
      source->channel_ = audio::MixerDevice::TakeChannel();
      source->ApplyVolume();
    }
  }
  return state_ == State::Device;
}

void AudioSystem::BeginFrame() {
  if (framesBegun_ < 2) {
    const bool awaited = deviceAwaited();
    ++framesBegun_;
    // The frame that opens the device makes nothing, so the two costs fall in different frames.
    if (awaited) {
      // The count goes from 0 to 1 in the first frame, still awaited, and from 1 to 2 in the
      // second, which ends the wait.
      if (!deviceAwaited()) EnsureDevice();
      return;
    }
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool stepped = false;
  bool mayMake = framesWithDevice_ >= g_makingDelay || state_ != State::Device;
  // Index loop: starting a source calls into the mixer only, never adds or removes sources.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& source = *sources_[i];
    if (!source.waitingToStart_) continue;
    if (!source.clip_->made() && !mayMake) mayMake = audio::MixerDevice::Audible();
    if (!source.clip_->made() && mayMake) {
      const double left = makingBudget_ - std::chrono::duration<double>(Clock::now() - start).count();
      // The first step ignores the budget, so a budget of 0 still makes progress; sources further
      // on whose clips are ready still start.
      if (stepped && left <= 0) continue;
      source.clip_->MakeFor(std::max(left, 0.0));
      stepped = true;
    }
    if (source.clip_->made()) source.StartOnChannel();
  }
  if (state_ == State::Device && framesWithDevice_ < g_makingDelay) ++framesWithDevice_;
}

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) != sources_.end()) return;
  // This runs before the source joins the list, or EnsureDevice would give it a channel and the
  // line below would take a second one.
  const bool device = !deviceAwaited() && EnsureDevice();
  sources_.push_back(&source);
  source.channel_ = device ? audio::MixerDevice::TakeChannel() : -1;
}

void AudioSystem::Unregister(AudioSource& source) {
  auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it == sources_.end()) return;
  sources_.erase(it);
  audio::MixerDevice::GiveBack(source.channel_);
  source.channel_ = -1;
}

}  // namespace orb
