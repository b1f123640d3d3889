/*
 * Polls a one-shot switch and zeroes three stored values under the live StartManager's keys; a
 * request made without one is dropped.
 */
#include "screens/ResetAllData.h"

#include "platform/storage/PlayerPrefs.h"
#include "screens/StartManager.h"

namespace orb {

void ResetAllData::Update() {
  if (!ResetData) return;
  ResetData = false;
  StartManager* menu = StartManager::Instance.get();
  if (!menu) return;
  PlayerPrefs::SetInt(menu->PLAY_TIME_NAME, 0);
  PlayerPrefs::SetInt(menu->HAVE_RATE_NAME, 0);
  PlayerPrefs::SetInt(menu->QUIT_TIME_NAME, 0);
}

}  // namespace orb
