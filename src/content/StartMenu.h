#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace orb {

/// Draw order of the start menu's overlay: above the decorative box, below the curtain.
inline constexpr int kMenuCanvasOrder = 10;

/// Creates, in the scene being built, the start menu "StartMenu": the main camera and backdrop,
/// the decorative box (four wall templates and the orbs of `Fruits`, authored switched off), the
/// menu overlay (logo, best score line, start, sound switch, quit), the two rate prompts
/// (full-screen, hidden), the `StartManager` wired to all of it, the banner, a `Save`
/// component, the rate-counter reset switch and the curtain. Call from a scene builder.
void BuildStartMenu(Engine& engine);
/// The art the menu's first frame shows that needs no scene (its emblem, icons and nearest
/// orbs), in pieces of a few milliseconds each: run them, in any order, before the menu is
/// built and it finds them painted. Each piece paints once for the run.
std::vector<void (*)()> StartMenuArtAhead();

}  // namespace orb
