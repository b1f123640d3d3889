/*
 * Sends the button click to the current AudioManager as a one-shot clip; silent when none exists.
 */
#include "screens/WidgetActions.h"

#include "services/AudioManager.h"
#include "services/ClipNames.h"

namespace orb::widget_actions {

void PlayClickSound() {
  if (AudioManager* audio = AudioManager::instance.get())
    audio->Play(clip_names::kButtonClick, 1, mAudioClip::_bgmKind::PLAY_ONCE, 0);
}

}  // namespace orb::widget_actions
