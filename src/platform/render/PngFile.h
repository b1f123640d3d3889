#pragma once
#include <cstdint>
#include <string>

namespace orb {

/// Writes `width` x `height` RGBA pixels (four bytes a pixel, row by row) as a PNG file at
/// `path`: encoded in memory, then replaced as a whole through ReplaceFileWhole, so a full disk
/// fails the call and leaves an older file at `path` whole. The temporary beside the target
/// has a name of the game's own (".orblify-shot.PID.N.tmp"); those a killed run left in that
/// folder are removed first. Returns an empty text, or the reason. Not in the web page, which is
/// built without PNG support.
std::string WritePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace orb
