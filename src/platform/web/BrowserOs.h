#pragma once
#include <string>

namespace orb {

/// Opens `url` in a new tab; false when the browser blocked it (no gesture, pop-up blocker).
bool OpenUrlInNewTab(const std::string& url);

/// Hands the message to the browser's share sheet when it has one and returns true; returns
/// false when there is none, so the caller copies and shows its toast instead.
bool ShareThroughBrowser(const std::string& subject, const std::string& text);

/// Copies `text` to the clipboard; the write is asynchronous, and `done` gets whether it
/// succeeded once the browser answers (a refusal is logged too). A new copy before the answer
/// replaces the callback of the one before.
void CopyToClipboard(const std::string& text, void (*done)(bool copied));

/// Buzzes the device for `milliseconds` where the browser offers `navigator.vibrate`; nothing
/// where it does not (or refuses, before the first touch).
void VibrateThroughBrowser(int milliseconds);

/// A page cannot close itself: once the data folder is stored, shows the page's small "Thanks
/// for playing" screen, whose button starts the game again by loading the page anew.
void ShowThanksScreen();

}  // namespace orb
