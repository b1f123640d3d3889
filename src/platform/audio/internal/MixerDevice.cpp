#include "platform/audio/internal/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/MixLimiter.h"
#include "platform/audio/internal/WebSoundOutput.h"
#include "platform/core/Log.h"

namespace orb::audio {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// A desktop mixes on SDL's own audio thread, a buffer of 1024 samples (23 ms) at a time. A page
// has no threads: its mixing runs on the main thread, ahead of the speaker, and reaches it
// through the page's own output (WebSoundOutput), which says how many frames a call mixes.
constexpr int kChunkSamples = 1024;

struct State {
  int users = 0;
  bool open = false;
  bool failed = false;  // both drivers failed once: stay silent for the rest of the run
  int generation = 0;
  DeviceSpec spec;
  int channelsHandedOut = 0;   // channels 0 .. channelsHandedOut-1 have been given out once
  std::vector<int> freeChannels;
  std::optional<MixLimiter> limiter;  // touched by the device's thread only while it is open
};

State& S() {
  static State state;
  return state;
}

bool TryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // No changes allowed: SDL converts to the hardware's rate in its callback, a buffer at a time,
  // so clips play as made; a browser's 48 kHz context would otherwise have the first play of the
  // minute of music resample all of it in one frame.
  int chunk = kChunkSamples;
  if (const int pageChunk = PrepareWebSoundOutput(); pageChunk > 0) chunk = pageChunk;
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, chunk, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Runs on the device's thread after SDL_mixer has summed the channels.
void LimitMix(void* /*unused*/, Uint8* stream, int len) {
  State& s = S();
  if (!s.limiter || len <= 0) return;
  const auto bytes = static_cast<std::size_t>(len);
  const auto channels = static_cast<std::size_t>(s.spec.channels);
  if (s.spec.format == AUDIO_S16SYS)
    s.limiter->Process(reinterpret_cast<std::int16_t*>(stream), bytes / (2 * channels));
  else if (s.spec.format == AUDIO_F32SYS)
    s.limiter->Process(reinterpret_cast<float*>(stream), bytes / (4 * channels));
}

bool Open() {
  State& s = S();
  std::string firstError;
  if (!TryOpen(firstError)) {
    // A machine without a usable device (ALSA finds nothing, a container): keep the game's
    // timing by playing into the dummy driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyError;
    if (!TryOpen(dummyError)) {
      Log("audio: no sound device (" + firstError + "), not even the dummy driver (" + dummyError +
          "); running silent");
      s.failed = true;
      return false;
    }
    Log("audio: no sound device (" + firstError + "); playing into the dummy driver");
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  s.spec = {frequency, format, channels};
  if (format == AUDIO_S16SYS || format == AUDIO_F32SYS) {
    s.limiter.emplace(frequency, channels);
    Mix_SetPostMix(&LimitMix, nullptr);
  } else {
    // Another format would mix at full gain with nothing to catch an overlap.
    s.limiter.reset();
    Log("audio: the device's sample format has no limiter; the mix plays without headroom");
  }
  s.open = true;
  ++s.generation;
  s.channelsHandedOut = 0;
  s.freeChannels.clear();
  return true;
}

void Close() {
  State& s = S();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  s.limiter.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  s.spec = {};
  s.channelsHandedOut = 0;
  s.freeChannels.clear();
}

}  // namespace

bool MixerDevice::Acquire() {
  State& s = S();
  ++s.users;
  if (!s.open && !s.failed) Open();
  return s.open;
}

void MixerDevice::Release() {
  State& s = S();
  if (s.users == 0) return;
  if (--s.users == 0) Close();
}

bool MixerDevice::IsOpen() { return S().open; }

int MixerDevice::Generation() { return S().generation; }

DeviceSpec MixerDevice::Spec() { return S().spec; }

int MixerDevice::TakeChannel() {
  State& s = S();
  if (!s.open) return -1;
  if (!s.freeChannels.empty()) {
    // The lowest free channel first, so a run hands out the same numbers every time.
    auto lowest = std::min_element(s.freeChannels.begin(), s.freeChannels.end());
    int channel = *lowest;
    s.freeChannels.erase(lowest);
    return channel;
  }
  int channel = s.channelsHandedOut++;
  if (channel >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(channel + 1);
  Mix_Volume(channel, MixerLevel(1));
  return channel;
}

void MixerDevice::GiveBack(int channel) {
  State& s = S();
  if (channel < 0 || !s.open || channel >= s.channelsHandedOut) return;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MixerLevel(1));
  s.freeChannels.push_back(channel);
}

int MixerDevice::MixerLevel(float volume) {
  const float gain = S().limiter ? MixLimiter::kHeadroom : 1.f;
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * gain * MIX_MAX_VOLUME));
}

void MixerDevice::SetChannelVolume(int channel, float volume) {
  const State& s = S();
  if (!s.open || channel < 0 || channel >= s.channelsHandedOut) return;
  Mix_Volume(channel, MixerLevel(volume));
}

int MixerDevice::ChannelVolume(int channel) {
  const State& s = S();
  if (!s.open || channel < 0 || channel >= s.channelsHandedOut) return -1;
  return Mix_Volume(channel, -1);
}

bool MixerDevice::Audible() {
  if (!S().open) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  return !(driver && std::string(driver) == "dummy") && WebSoundAudible();
}

void MixerDevice::HoldAll(bool held) {
  if (!S().open) return;
  if (held)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void MixerDevice::ForgetFallback() {
  State& s = S();
  if (s.open) return;
  s.failed = false;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace orb::audio
