/*
 * Plays one clip at a time on a mixer channel, or keeps time by the engine's clock when there is
 * none. Play() registers the source, stops what ran before, then starts at once, waits for the
 * device or the clip's making, or runs silently. StartOnChannel() does the real start, and
 * isPlaying() reads playing_ and waitingToStart_ before it asks the mixer.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/internal/MixerDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace orb {

AudioSource::~AudioSource() { Unregister(); }

void AudioSource::Awake() { EnsureRegistered(); }

void AudioSource::OnDestroy() {
  Stop();
  Unregister();
}

void AudioSource::OnActiveChanged(bool active) {
  if (!active) Stop();
}

bool AudioSource::EnsureRegistered() {
  if (system_) return true;
  if (!attached()) return false;
  system_ = &gameObject().engine().System<AudioSystem>();
  system_->Register(*this);
  ApplyVolume();
  return true;
}

void AudioSource::Unregister() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
  channel_ = -1;
  playing_ = false;
  waitingToStart_ = false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip != clip_) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume >= 0 ? (volume <= 1 ? volume : 1) : 0;  // NaN reads as silent
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (channel_ >= 0) audio::MixerDevice::SetChannelVolume(channel_, volume_);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (waitingToStart_) return true;
  if (channel_ >= 0) return Mix_Playing(channel_) != 0;
  if (!system_) return false;
  // A silent play ends by the clock: a 2 s clip started at 10 s counts as playing until 12 s, a
  // looping one until it is stopped.
  return loopingPlay_ || system_->engine().unscaledTime() - playStartTime_ < playLength_;
}

void AudioSource::Play() {
  if (!EnsureRegistered()) return;
  Stop();
  if (!clip_ || clip_->frameCount() == 0) return;
  // Copied, so changing loop during a play takes effect at the next Play().
  loopingPlay_ = loop;
  playStartTime_ = system_->engine().unscaledTime();
  playLength_ = clip_->length();
  playing_ = true;
  if (channel_ < 0 && !system_->deviceAwaited()) return;  // silent: timed by the engine's clock
  if (channel_ < 0 || !clip_->made()) {
    waitingToStart_ = true;  // the audio system opens the device or makes the clip, then starts it
    return;
  }
  StartOnChannel();
}

void AudioSource::StartOnChannel() {
  waitingToStart_ = false;
  // Cleared first, so each failure below leaves the source stopped; it is set again once the mixer
  // has accepted the chunk.
  playing_ = false;
  Mix_Chunk* chunk = clip_ ? clip_->Chunk(audio::MixerDevice::Generation()) : nullptr;
  if (!chunk) return;
  ApplyVolume();
  if (Mix_PlayChannel(channel_, chunk, loopingPlay_ ? -1 : 0) < 0) {
    static bool logged = false;
    if (!logged) Log(std::string("audio: a clip cannot be played: ") + Mix_GetError());
    logged = true;
    return;
  }
  playing_ = true;
}

void AudioSource::Stop() {
  // A source still waiting has started nothing on its channel, so there is nothing to halt.
  if (playing_ && !waitingToStart_ && channel_ >= 0) Mix_HaltChannel(channel_);
  playing_ = false;
  waitingToStart_ = false;
}

}  // namespace orb
