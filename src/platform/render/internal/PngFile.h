#pragma once
#include <cstdint>
#include <string>

namespace orb::render_internal {

/// Why this build writes no PNG files (the page is built without SDL_image), or null when it
/// does. CMake picks the file: PngFileDesktop.cpp or PngFileWeb.cpp.
const char* PngUnavailableReason();

/// Writes `width` x `height` RGBA pixels (rows top to bottom) as a PNG at `path`: encoded in
/// memory, then replaced as a whole through ReplaceFileWhole (a new file beside it, flushed,
/// checked and renamed over it), so a reader never sees half a file and a full disk fails the
/// call with an older file at `path` left whole. The temporary has a name of the game's own
/// (".orblify-shot.PID.N.tmp"); those a killed run left in that folder are removed first.
/// Returns an empty string, or the reason it was not written (nothing is left behind then).
std::string WritePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace orb::render_internal
