#pragma once
#include <array>
#include <string_view>

namespace orb::clip_names {

// The names the game's sounds are played by, each written once: the board and the screens play
// by them, and content makes a clip under each (content/Clips.cpp; its test checks the two
// lists match). A name the audio manager does not know plays nothing, silently, so a name
// typed anew at a call site would fail unheard.

/// The background music, looped from the first scene on.
inline constexpr const char* kMusic = "BGM";
/// A press of any button.
inline constexpr const char* kButtonClick = "BUTTON_CLICK";
/// An item landing in the box after its drop.
inline constexpr const char* kItemLands = "FRUIT_DOWN";
/// Two items merging into the next level.
inline constexpr const char* kItemsMerge = "FRUIT_COMBINE";

/// Every name, in the order content lists the clips.
inline constexpr std::array<std::string_view, 4> kAll{kMusic, kButtonClick, kItemLands, kItemsMerge};

}  // namespace orb::clip_names
