/*
 * Checks the clip type in memory and the WAV bytes made from it. Clips come from mono floats,
 * interleaved 16-bit stereo or a callback that is run step by step, and the tests compare length,
 * channels and samples with hand-worked values. The encoded bytes are then read back at fixed
 * header offsets by small little-endian readers. The last test writes a real file in a temporary
 * folder and uses the log to observe a failed write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace orb {
namespace {

// Each byte goes through uint8_t first, because a plain char may be signed and would smear its
// sign over the higher bits. The top byte is widened to 32 unsigned bits before its shift, so a
// value of 0x80 or more does not land in an int's sign bit.
std::uint32_t Read32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t Read16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
// Samples start after the 44-byte header and take two bytes each, so index 3 is read at byte 50.
// In stereo the index counts single values, not frames.
std::int16_t SampleAt(const std::string& b, std::size_t index) { return static_cast<std::int16_t>(Read16(b, 44 + 2 * index)); }

TEST(AudioClipTest, MonoAndStereoClipsReportLengthChannelsAndClampedSamples) {
  auto mono = AudioClip::FromMono("m", std::vector<float>(22050, 0.f));
  EXPECT_EQ(mono->name(), "m");
  EXPECT_EQ(mono->channels(), 1);
  EXPECT_EQ(mono->frameCount(), 22050u);
  EXPECT_FLOAT_EQ(mono->length(), 0.5f);

  auto loud = AudioClip::FromMono("loud", {1.5f, -2.f, 0.25f});
  EXPECT_EQ(loud->Sample(0), 1.f);
  EXPECT_EQ(loud->Sample(1), -1.f);
  EXPECT_EQ(loud->Sample(2), 0.25f);
  EXPECT_EQ(loud->Sample(3), 0.f);  // past the end

  auto stereo = AudioClip::FromStereo16("s", {16384, -16384, 32767, -32768, 7});  // odd value dropped
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->frameCount(), 2u);
  EXPECT_FLOAT_EQ(stereo->Sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(stereo->Sample(0, 1), -0.5f);
  EXPECT_FLOAT_EQ(stereo->Sample(1, 1), -1.f);
}

TEST(AudioClipTest, AClipMadeInStepsKnowsItsLengthAtOnceAndIsMadeAPiecePerStep) {
  // Three steps, the last of which hands over three stereo frames.
  auto Counted = [](int& calls) {
    return AudioClip::MadeInSteps("slow", 3, [&calls](std::vector<std::int16_t>& out) {
      if (++calls < 3) return false;
      out = {100, 100, -200, -200, 16384, 16384};
      return true;
    });
  };
  int calls = 0;
  auto clip = Counted(calls);
  EXPECT_FALSE(clip->made());
  EXPECT_EQ(clip->frameCount(), 3u);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(calls, 0) << "made only when asked";
  // A budget of 0 still runs one step per call, and only the call whose step returns true reports
  // the clip as made.
  for (int step = 1; step <= 3; ++step) {
    EXPECT_EQ(clip->MakeFor(0), step == 3);
    EXPECT_EQ(calls, step);
  }
  EXPECT_TRUE(clip->MakeFor(0));
  EXPECT_EQ(calls, 3) << "a made clip runs no more steps";
  EXPECT_FLOAT_EQ(clip->Sample(2, 1), 0.5f);

  int otherCalls = 0;
  auto other = Counted(otherCalls);
  EXPECT_FLOAT_EQ(other->Sample(1, 0), -200.f / 32768) << "reading finishes the making";
  EXPECT_EQ(otherCalls, 3);
  int bigBudgetCalls = 0;
  EXPECT_TRUE(Counted(bigBudgetCalls)->MakeFor(10));
  EXPECT_EQ(bigBudgetCalls, 3);
}

TEST(AudioClipTest, WavBytesCarryTheFormatAndTheSamples) {
  struct Case {
    std::shared_ptr<AudioClip> clip;
    std::uint16_t channels;
    std::vector<std::int16_t> data;
  };
  // Floats are clamped and then scaled by 32767: 0.5 gives 16383.5, rounded to 16384, and -1 gives
  // -32767 rather than -32768. Values that are already 16-bit pass through unchanged.
  const Case cases[] = {
      {AudioClip::FromMono("m", {0.f, 0.5f, -1.f, 2.f}), 1, {0, 16384, -32767, 32767}},
      {AudioClip::FromStereo16("s", {1, -2, 300, -400}), 2, {1, -2, 300, -400}},
  };
  for (const Case& c : cases) {
    const std::string b = EncodeWav(*c.clip);
    ASSERT_EQ(b.size(), 44 + 2 * c.data.size());
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight-byte prefix: four samples make 52 bytes, so the field
    // holds 44.
    EXPECT_EQ(Read32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read16(b, 20), 1);  // PCM
    EXPECT_EQ(Read16(b, 22), c.channels);
    EXPECT_EQ(Read32(b, 24), 44100u);
    EXPECT_EQ(Read32(b, 28), 44100u * 2 * c.channels);
    EXPECT_EQ(Read16(b, 32), 2 * c.channels);
    EXPECT_EQ(Read16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Read32(b, 40), 2 * c.data.size());
    for (std::size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(SampleAt(b, i), c.data[i]) << i;
  }
}

TEST(AudioClipTest, WriteWavReplacesTheFileOrLogsWhenItCannot) {
  std::string folder = "orb-audio-wav-";
  // The process id keeps test runs going on at the same time out of each other's folder.
  folder += std::to_string(getpid());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "click.wav").string();
  { std::ofstream(path) << "old content that is longer than nothing"; }
  auto clip = AudioClip::FromMono("click", {0.f, 0.25f, -0.25f});
  ASSERT_TRUE(WriteWav(path, *clip));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, EncodeWav(*clip));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Empties the log first, so the single line counted below can only come from the failed write.
  LogSink::TakeRecent();
  EXPECT_FALSE(WriteWav((dir / "missing" / "x.wav").string(), *clip));
  const auto lines = LogSink::TakeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: cannot write", 0), 0u) << lines[0];
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orb
