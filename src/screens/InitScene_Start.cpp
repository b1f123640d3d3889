/*
 * Stores the sound preference before requesting the scene, so the start menu reads it as on; a
 * missing AudioManager skips only the music.
 */
#include "screens/InitScene_Start.h"

#include "platform/storage/PlayerPrefs.h"
#include "services/AudioManager.h"
#include "services/ClipNames.h"

namespace orb {

void InitScene_Start::Start() {
  PlayerPrefs::SetInt(SOUND_NAME, 1);
  if (AudioManager* audio = AudioManager::instance.get()) audio->Play(clip_names::kMusic, 0.6f, mAudioClip::_bgmKind::LOOP, 0);
  gameObject().engine().LoadScene(firstTarget);
}

}  // namespace orb
