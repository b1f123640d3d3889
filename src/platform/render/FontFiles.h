#pragma once

namespace orb::fonts {

/// The regular face every text of the game is drawn with (Debian's fonts-dejavu-core; the web
/// page preloads the same file at the same path).
inline constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
/// The bold face; a text asking for bold falls back to the regular face when it is missing.
inline constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace orb::fonts
