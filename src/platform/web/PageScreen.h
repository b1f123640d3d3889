#pragma once
#include "platform/core/Engine.h"

namespace orb {

/// The screen's safe area as the page measures it (env(safe-area-inset-*) of the canvas, kept up
/// to date on every resize); no insets when the page has not measured it.
ScreenInsets PageSafeArea();

/// Keeps the page's screen-reader region in step with the screen: about four times a second,
/// when what the screen shows changed, hands the page (orbPage.readScreen) the texts on screen
/// and the buttons a finger can press now (not those under another element), one a line: "T",
/// tab, text; or "B", tab, the button's name, tab, the text on it. The page's buttons press the
/// game's through orb_press_button.
void ShareScreenReading(Engine& engine);

}  // namespace orb
