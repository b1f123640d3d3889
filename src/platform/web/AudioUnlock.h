#pragma once

namespace orb {

/// Watches the page's Web Audio context (SDL makes it when the mixer opens) and resumes it on
/// the first touchend, pointerup, click or key press: browsers keep sound off until a gesture,
/// and SDL itself only retries on touchstart, which Chromium does not count as one. The page
/// keeps its own record of the context in window.orbPage.audio: {state, resumedBy, changes}.
/// Call every frame; once the context exists the calls cost one flag test.
void WatchAudioContext();

}  // namespace orb
