/*
 * Plays named clips on a pool of sources that grows on demand up to a ceiling, after which busy
 * sources are reused. Awake fills the pool through init; Play then picks an idle, new or
 * taken-over source and may start a volume ramp on it. The master volume is kept twice: in the
 * preferences, where Play reads it, and in mVolume, which SetVolume compares against and Vibrate
 * tests. SetV stores the preference and rescales the whole pool.
 */
#include "services/AudioManager.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/os/Haptics.h"
#include "platform/storage/PlayerPrefs.h"

namespace orb {
namespace {

const char* const kVolumeKey = "AUDIO_VOLUME";

}  // namespace

void AudioManager::Awake() {
  instance = Ref<AudioManager>(this);
  gameObject().engine().DontDestroyOnLoad(gameObject());
  init();
}

void AudioManager::init() {
  PlayerPrefs::SetFloat(kVolumeKey, 1);
  audioObj.clear();
  // mVolume is still 0 here, so this runs SetV(1) over the empty pool.
  SetVolume(1);
  for (int i = 0; i < initNum; ++i) CreateSource();
}

AudioSource& AudioManager::CreateSource() {
  std::string name = "AudioSource_" + std::to_string(audioObj.size());
  GameObject& child = gameObject().engine().CreateObject(std::move(name), &transform());
  AudioSource& source = child.AddComponent<AudioSource>();
  audioObj.push_back(&source);
  return source;
}

AudioSource* AudioManager::TakeOver() {
  const int count = static_cast<int>(audioObj.size());
  // Play calls this only once a ceiling above 0 is reached, so the pool is not empty and `% count`
  // is valid.
  if (audioObjHitIndex < 0 || audioObjHitIndex >= count) audioObjHitIndex = 0;
  int taken = audioObjHitIndex;
  for (int step = 0; step < count; ++step) {
    // With 8 sources, index 6 and loops on 6 and 7, step 2 wraps to source 0, and the next search
    // starts at 1.
    int i = (audioObjHitIndex + step) % count;
    if (!audioObj[i]->loop) {
      taken = i;
      break;
    }
  }
  audioObjHitIndex = taken + 1 < count ? taken + 1 : 0;
  return audioObj[taken];
}

AudioSource* AudioManager::Play(const std::string& name, float v, mAudioClip::_bgmKind kind, int playMode) {
  std::shared_ptr<AudioClip> clip;
  for (mAudioClip& entry : mAudioClips) {
    if (entry.name != name) continue;
    // The first nonzero `v` stays as the clip's factor for SetV; this play still scales by its own
    // `v`.
    if (entry.v == 0) entry.v = v;
    clip = entry.audio;
    break;
  }

  AudioSource* source = nullptr;
  for (AudioSource* candidate : audioObj) {
    if (!candidate->isPlaying()) {
      source = candidate;
      break;
    }
  }
  if (!source) {
    // With 4 initial sources and a ceiling of 8, the ninth simultaneous sound is the first to take
    // over a busy source.
    const bool roomLeft = audioObjNum_MAX <= 0 || static_cast<int>(audioObj.size()) < audioObjNum_MAX;
    source = roomLeft ? &CreateSource() : TakeOver();
  }

  const float target = PlayerPrefs::GetFloat(kVolumeKey) * v;
  source->SetClip(clip);
  source->loop = kind == mAudioClip::_bgmKind::LOOP;
  source->SetVolume(target);
  source->Play();
  // Kept for the runner's `state`; bounded, so a run that never asks does not grow without limit.
  if (clip && playedClipNames.size() < 10000) playedClipNames.push_back(name);

  if (playMode == 1) {
    // The ramp starts from silence: for a target of 0.25 it sets 0.1, 0.2 and 0.3, then the
    // closing assignment brings it back to 0.25.
    source->SetVolume(0);
    StartCoroutine(audioVStepChange(source, target));
  }
  return source;
}

Task AudioManager::audioVStepChange(AudioSource* source, float target) {
  // The source holds only 0..1, so a target outside that could never be reached.
  target = std::clamp(target, 0.f, 1.f);
  Ref<AudioSource> alive(source);
  if (!alive) co_return;
  if (alive->volume() > target) {
    while (alive && alive->volume() > target) {
      alive->SetVolume(alive->volume() - 0.02f);
      co_await WaitForSeconds(0.1f);
    }
  } else if (alive->volume() < target) {
    while (alive && alive->volume() < target) {
      alive->SetVolume(alive->volume() + 0.1f);
      co_await WaitForSeconds(0.1f);
    }
  } else {
    co_return;
  }
  if (alive) alive->SetVolume(target);
}

void AudioManager::SetV(float v) {
  PlayerPrefs::SetFloat(kVolumeKey, v);
  for (AudioSource* source : audioObj) {
    float factor = 1;
    if (source->clip()) {
      for (const mAudioClip& entry : mAudioClips) {
        // Matched by the shared clip object, not by name; a source with no clip or an unlisted one
        // keeps factor 1. A factor of 0.6 at master volume 0.5 gives 0.3.
        if (entry.audio == source->clip()) {
          factor = entry.v;
          break;
        }
      }
    }
    source->SetVolume(factor * v);
  }
}

float AudioManager::Volume() const { return mVolume; }

void AudioManager::SetVolume(float value) {
  if (value != mVolume) SetV(value);
  mVolume = value;
}

void AudioManager::Stop(const std::string& name, int /*stopMode*/) {
  // Both stop modes end the sound at once: lowering the volume to 0 inside one call before the
  // stop cannot be heard, so mode 1 needs no steps of its own.
  auto entry = std::find_if(mAudioClips.begin(), mAudioClips.end(),
                            [&name](const mAudioClip& e) { return e.name == name; });
  if (entry == mAudioClips.end() || !entry->audio) return;
  for (AudioSource* source : audioObj) {
    if (source->clip() && source->clip()->name() == entry->audio->name()) {
      source->SetVolume(0);
      source->Stop();
      return;
    }
  }
}

void AudioManager::Vibrate(int milliseconds) const {
  if (mVolume > 0) Haptics::Vibrate(milliseconds);
}

std::vector<std::string> AudioManager::TakePlayedClipNames() {
  std::vector<std::string> out;
  // Swapping empties the shared list, so each entry is handed out once and Play's limit of 10000
  // counts afresh.
  out.swap(playedClipNames);
  return out;
}

}  // namespace orb
