#pragma once
#include <string>

namespace orb {

class AudioClip;

/// The clip as the bytes of a 16-bit PCM WAV file at 44100 Hz, with the clip's channel count.
std::string EncodeWav(const AudioClip& clip);

/// Writes the clip as a WAV file at `path`, replacing it atomically (temporary file, then
/// rename). Returns false and logs one line when the file cannot be written. For tools and checks.
bool WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace orb
