#pragma once
#include "content/ContentOptions.h"
#include "platform/core/Engine.h"

namespace orb {

/// Draw order of the play scene's overlays: the board's input area lies at 0, the score popups
/// above it and the play screen above them (the curtain and the ad layers draw higher still).
inline constexpr int kPopupCanvasOrder = 5;
inline constexpr int kPlayCanvasOrder = 10;

/// Creates, in the play scene being built and after its board, the play screen: the overlay with
/// the score, settings button, bomb button and meter, the settings menu, revive offer and end
/// screen (all three authored hidden or hidden at set-up), the `UIManager` on that overlay, the
/// score popups' overlay with its `TextPopupManager`, a `Save` component and the curtain. Call
/// from a scene builder right after BuildMainGameBoard, which makes the main camera.
void BuildMainGameScreens(Engine& engine, const ContentOptions& options);

}  // namespace orb
