#pragma once
#include <string>

namespace orb {

/// A phone's back gesture (and the browser's back button) leaves the page, unless the page
/// holds a history entry of its own. Once the game leaves `menuScene`, one such entry is kept:
/// a back then presses the game's back key (in play it opens the pause menu, as on the
/// desktop) and the entry is put back; on `menuScene`, or once the game has ended, it goes on
/// back and leaves the page. Call every frame with the active scene's name.
void WatchBackGesture(const std::string& sceneName, const char* menuScene);

}  // namespace orb
