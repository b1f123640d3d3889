/*
 * Builds the whole file image in memory, a 44-byte header followed by the samples, and only then
 * touches the disk, through a temporary file beside the target.
 */
#include "platform/audio/Wav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace orb {

namespace {

// Appends the low 16 bits, low byte first as RIFF needs on any host: 44100 (0xAC44) becomes 44 AC.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

}  // namespace

std::string EncodeWav(const AudioClip& clip) {
  const std::uint32_t channels = static_cast<std::uint32_t>(clip.channels());
  const std::uint32_t frames = static_cast<std::uint32_t>(clip.frameCount());
  const std::uint32_t dataBytes = frames * channels * 2;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size excludes its own first 8 bytes, hence 44 - 8 = 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, AudioClip::kSampleRate);
  Put32(out, AudioClip::kSampleRate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  if (channels == 2) {
    for (std::int16_t v : clip.stereoSamples()) Put16(out, static_cast<std::uint16_t>(v));
  } else {
    for (float v : clip.monoSamples()) {
      // Clamping first keeps the scaled value within ±32767, so the narrowing cast cannot wrap;
      // 0.5 gives 16383.5, rounded to 16384.
      float c = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
      Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.f))));
    }
  }
  return out;
}

bool WriteWav(const std::string& path, const AudioClip& clip) {
  const std::string bytes = EncodeWav(clip);
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings buffered write errors into the stream's state before the test; the scope's
    // end then closes the file ahead of the rename.
    file.flush();
    if (!file) {
      Log("audio: cannot write \"" + path + "\"");
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    Log("audio: cannot write \"" + path + "\"");
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace orb
