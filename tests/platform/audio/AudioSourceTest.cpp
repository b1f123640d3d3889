/*
 * Drives sound sources through whole engine frames in two settings: silent, where playing is timed
 * by the engine's clock alone, and on SDL's dummy driver, where the mixer's channels can be
 * inspected. Sources are made on scene objects, given a clip and played, and frames then move
 * along the timing, the step-by-step making of clips and the late opening of the device. The
 * silent flag, the making delay, the late-opening flag and the mixer device are static, so they
 * outlive an engine. Tests that change such a setting therefore destroy their engine first and put
 * the setting back afterwards.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/internal/MixerDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace orb {
namespace {

constexpr float kFrame = 1.f / 60;

// The sample count is cut to a whole number, and the samples are a constant 0.1, so the clip has a
// length and is not silence.
std::shared_ptr<AudioClip> Clip(float seconds, const std::string& name = "clip") {
  return AudioClip::FromMono(name, std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.1f));
}

/// An engine whose sources are made on objects of the running scene.
class AudioTest : public ::testing::Test {
 protected:
  AudioSource& Source(const std::string& name = "source") {
    return engine->CreateObject(name).AddComponent<AudioSource>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kFrame);
  }
  AudioSystem& audio() { return engine->System<AudioSystem>(); }

  // Held by pointer so that a test can destroy the engine partway through and see what happens to
  // the device, or start a new one.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

// ---------------------------------------------------------------- silent (headless) sources

class SilentSourceTest : public AudioTest {
 protected:
  // The engine member is already constructed when this runs, so the flag is set ahead of the first
  // source, not ahead of the engine.
  void SetUp() override { AudioSystem::SetSilent(true); }
  void TearDown() override {
    // The engine goes while the silent flag still holds; clearing the flag first would let a live
    // engine see the other mode.
    engine.reset();
    AudioSystem::SetSilent(false);
  }
  std::shared_ptr<AudioClip> clip = Clip(0.3f);  // 18 frames
};

TEST_F(SilentSourceTest, PlaysForTheClipsLengthInUnscaledTimeWithoutADevice) {
  AudioSource& s = Source();
  s.SetClip(clip);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.channel(), -1);
  EXPECT_FALSE(audio().hasDevice());
  EXPECT_FALSE(audio::MixerDevice::IsOpen());

  engine->SetTimeScale(0);  // a paused game does not hold sounds back
  // 17 frames are 0.283 s and 19 are 0.317 s, on either side of the 0.3 s clip. Frame 18 falls
  // right on the end, where float rounding could decide either way, so it is not tested.
  Frames(17);
  EXPECT_TRUE(s.isPlaying());
  Frames(2);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentSourceTest, AClipStillBeingMadeIsTimedByItsLengthAndNotMade) {
  int calls = 0;
  // A fifth of a second is 12 frames, and the checks at 11 and 13 stand around it. The callback
  // never finishes, so the end of the sound can only come from the length announced up front.
  auto slow = AudioClip::MadeInSteps("slow", AudioClip::kSampleRate / 5, [&calls](std::vector<std::int16_t>&) {
    ++calls;
    return false;
  });
  AudioSource& s = Source();
  s.SetClip(slow);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  Frames(11);
  EXPECT_TRUE(s.isPlaying());
  Frames(2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(calls, 0) << "nothing hears it, so nothing makes it";
}

TEST_F(SilentSourceTest, PlayOnAPlayingSourceStartsTheClipAgain) {
  AudioSource& s = Source();
  s.SetClip(clip);
  s.Play();
  Frames(12);
  s.Play();
  Frames(12);  // 0.4 s after the first play, 0.2 s after the second
  EXPECT_TRUE(s.isPlaying());
  // Now 19 frames, or 0.317 s, have passed since the second play, so the clip has run out counted
  // from the restart.
  Frames(7);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentSourceTest, LoopingPlaysUntilStoppedAndTheFlagIsReadAtPlay) {
  AudioSource& s = Source();
  s.SetClip(clip);
  s.loop = true;
  s.Play();
  // Two seconds, more than six times the clip's length.
  Frames(120);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());

  s.loop = false;
  s.Play();
  s.loop = true;  // too late for this play
  // One frame more than the clip's 18: a loop flag read while playing, instead of at Play(), would
  // keep the source going here.
  Frames(19);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentSourceTest, NoClipOrAnEmptyClipNeverPlays) {
  AudioSource& s = Source();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  s.SetClip(AudioClip::FromMono("empty", {}));
  // With looping on, the refusal cannot be put down to a sound that simply reached its end at
  // once.
  s.loop = true;
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentSourceTest, ChangingTheClipStopsTheSoundButTheSameClipDoesNot) {
  AudioSource& s = Source();
  s.SetClip(clip);
  s.Play();
  s.SetClip(clip);
  EXPECT_TRUE(s.isPlaying());
  s.SetClip(Clip(0.3f, "other"));
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  s.SetClip(nullptr);  // a pool taking a source over for an unknown name: nothing is heard
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentSourceTest, VolumeIsClampedToZeroToOne) {
  struct Case {
    float in, out;
  };
  // NaN has its own case because every ordered comparison with it is false, so a clamp has to be
  // written with care to turn it into 0.
  const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}, {std::nanf(""), 0}};
  AudioSource& s = Source();
  EXPECT_EQ(s.volume(), 1.f);
  for (const Case& c : cases) {
    s.SetVolume(c.in);
    EXPECT_EQ(s.volume(), c.out) << "in " << c.in;
  }
}

TEST_F(SilentSourceTest, HiddenOrDestroyedObjectsStopAndLeaveTheSystem) {
  AudioSource& a = Source("a");
  AudioSource& b = Source("b");
  for (AudioSource* s : {&a, &b}) {
    s->SetClip(clip);
    s->loop = true;
    s->Play();
  }
  EXPECT_EQ(audio().sourceCount(), 2);
  // Hiding stops the sound within the call, with no frame in between. The destroyed source is
  // checked only after a frame has run, and the count then falls from two to one.
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  engine->Destroy(b.gameObject());
  Frames(1);
  EXPECT_EQ(audio().sourceCount(), 1);
}

// ---------------------------------------------------------------- the dummy device

class DeviceSourceTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioSystem::SetSilent(false);
    // Drops log lines left by earlier tests, so that a test which counts lines starts from none.
    LogSink::TakeRecent();
  }
  // The dummy device consumes sound in real time and not by engine frames, so a short clip could
  // end in the middle of a slow test.
  std::shared_ptr<AudioClip> clip = Clip(5);  // longer than any test runs in real time
};

TEST_F(DeviceSourceTest, PlaySetsPlayingOnTheSourcesOwnChannelAndStopClearsIt) {
  AudioSource& s = Source();
  s.SetClip(clip);
  EXPECT_TRUE(audio().hasDevice());
  ASSERT_GE(s.channel(), 0);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  s.Play();  // a restart keeps it playing
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

// Each channel plays a fifth of its volume (the mix's headroom, given back after the sum).
TEST_F(DeviceSourceTest, VolumeReachesTheMixerChannelAtOnceWithTheMixesHeadroom) {
  AudioSource& s = Source();
  s.SetClip(clip);
  s.Play();
  // SDL_mixer's full volume is 128, and a fifth of it is 25.6, rounded to 26. Likewise 0.5 gives
  // 12.8, so 13, and 0.6 gives 15.36, so 15. A volume of 2 is clamped to 1 first and ends at 26 as
  // well.
  const struct {
    float volume;
    int mixer;
  } cases[] = {{1, 26}, {0.5f, 13}, {0.6f, 15}, {0, 0}, {2, 26}};
  for (const auto& c : cases) {
    s.SetVolume(c.volume);
    EXPECT_EQ(audio::MixerDevice::ChannelVolume(s.channel()), c.mixer) << c.volume;
  }
}

// SDL_mixer starts with 8 channels, so twelve sources force it to allocate more. Channels are
// handed out from 0 upwards in the order the sources were made.
TEST_F(DeviceSourceTest, ChannelsGrowPastTheMixersDefaultAndAreReusedAfterADestroy) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 12; ++i) {
    sources.push_back(&Source(std::to_string(i)));
    sources.back()->SetClip(clip);
  }
  for (AudioSource* s : sources) s->Play();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(sources[i]->channel(), static_cast<int>(i));
    EXPECT_TRUE(sources[i]->isPlaying()) << i;  // channels 8 and up exist in the mixer
  }

  // Copied before the destroy, since the source must not be read once it is gone.
  const int freed = sources[3]->channel();
  engine->Destroy(sources[3]->gameObject());
  Frames(1);
  AudioSource& next = Source("next");
  EXPECT_EQ(next.channel(), freed);
  EXPECT_FALSE(next.isPlaying());  // the destroyed source's sound ended with it
}

TEST_F(DeviceSourceTest, AClipStillBeingMadeStartsOnceMadeAndAStopMeanwhileCancelsIt) {
  // Clips of four making steps; a budget of 0 gives them one step a frame.
  auto Slow = [](int& calls) {
    return AudioClip::MadeInSteps("slow", 5 * AudioClip::kSampleRate, [&calls](std::vector<std::int16_t>& out) {
      if (++calls < 4) return false;
      // Ten times the rate in values is five times the rate in stereo frames, which matches the
      // length announced above.
      out.assign(10 * AudioClip::kSampleRate, 1000);
      return true;
    });
  };
  // With no time budget the system still runs one step per frame, which makes the step counts
  // below exact and independent of the machine's speed.
  audio().SetMakingBudget(0);
  int calls = 0;
  AudioSource& music = Source("music");
  music.SetClip(Slow(calls));
  music.loop = true;
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  // The source and the mixer disagree on purpose here: the source counts as playing from Play()
  // on, while its channel stays idle until there are samples to give it.
  EXPECT_EQ(Mix_Playing(music.channel()), 0);
  EXPECT_EQ(calls, 0);
  Frames(3);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(Mix_Playing(music.channel()), 0) << "not made yet";
  Frames(1);
  EXPECT_TRUE(music.clip()->made());
  EXPECT_EQ(Mix_Playing(music.channel()), 1) << "started in the frame it was made";
  EXPECT_TRUE(music.isPlaying());

  int otherCalls = 0;
  AudioSource& cancelled = Source("cancelled");
  cancelled.SetClip(Slow(otherCalls));
  cancelled.Play();
  Frames(1);
  cancelled.Stop();
  EXPECT_FALSE(cancelled.isPlaying());
  // Five frames would be enough for the three steps left. The count stays at 1 because only a
  // waiting source drives the making, and Stop() ended the wait.
  Frames(5);
  EXPECT_EQ(otherCalls, 1) << "nothing waits for it any more";
  EXPECT_EQ(Mix_Playing(cancelled.channel()), 0);
  EXPECT_FALSE(cancelled.isPlaying());
}

// The page opens its device after its first frame: what the first scene played starts then.
class DeviceAfterFirstFrameTest : public DeviceSourceTest {
 protected:
  void SetUp() override {
    DeviceSourceTest::SetUp();
    // Set before any frame has run, since the rule concerns the engine's first frame.
    AudioSystem::SetDeviceAfterFirstFrame(true);
  }
  void TearDown() override {
    engine.reset();
    AudioSystem::SetDeviceAfterFirstFrame(false);
  }
};

TEST_F(DeviceAfterFirstFrameTest, SourcesOfTheFirstFrameWaitForTheDeviceAndStartOnItAsPlayed) {
  // Four sources cover the cases the late device has to tell apart: played with a ready clip,
  // given a clip but not played, played and then stopped, and played with a clip that is still to
  // be made.
  int makingCalls = 0;
  auto music = AudioClip::MadeInSteps("music", AudioClip::kSampleRate, [&makingCalls](std::vector<std::int16_t>& out) {
    ++makingCalls;
    out.assign(2 * AudioClip::kSampleRate, 1000);
    return true;
  });
  AudioSource& played = Source("played");
  played.SetClip(clip);
  played.SetVolume(0.5f);
  played.Play();
  AudioSource& idle = Source("idle");
  idle.SetClip(clip);
  AudioSource& stopped = Source("stopped");
  stopped.SetClip(clip);
  stopped.Play();
  stopped.Stop();
  AudioSource& waitsForMaking = Source("music");
  waitsForMaking.SetClip(music);
  waitsForMaking.loop = true;
  waitsForMaking.Play();

  // The checks stand before the frame is run, so pass 1 sees the state before any frame and pass 3
  // the state after two. Hence "frame > 2" means that the second frame has opened the device. The
  // third frame runs at the end of the last pass, and its effects are checked after the loop.
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    // Frame 1 opens nothing; frame 2 opens the device and hands out the channels; frame 3 starts
    // the sources that wait and makes the clip that one of them waits for.
    EXPECT_EQ(audio::MixerDevice::IsOpen(), frame > 2);
    EXPECT_EQ(audio().hasDevice(), frame > 2);
    EXPECT_EQ(played.channel() >= 0, frame > 2);
    EXPECT_TRUE(played.isPlaying()) << "a source waiting for the device counts as playing";
    EXPECT_TRUE(waitsForMaking.isPlaying());
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_EQ(makingCalls, 0) << "nothing is made before the device opens, nor in the frame it opens";
    Frames(1);
  }
  EXPECT_EQ(Mix_Playing(played.channel()), 1);
  EXPECT_EQ(Mix_Playing(waitsForMaking.channel()), 1);
  EXPECT_EQ(makingCalls, 1);
  EXPECT_EQ(Mix_Playing(idle.channel()), 0);
  EXPECT_EQ(Mix_Playing(stopped.channel()), 0);
  // A volume set while there was no channel must still arrive on the channel handed out later.
  EXPECT_EQ(audio::MixerDevice::ChannelVolume(played.channel()), audio::MixerDevice::MixerLevel(0.5f));
  std::vector<int> channels = {played.channel(), idle.channel(), stopped.channel(), waitsForMaking.channel()};
  // Sorting puts equal channel numbers side by side, where adjacent_find would notice them.
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end()) << "one channel each";

  AudioSource& later = Source("later");
  EXPECT_GE(later.channel(), 0) << "a source made once the device is open gets its channel at once";
  later.SetClip(clip);
  later.Play();
  EXPECT_EQ(Mix_Playing(later.channel()), 1);
}

TEST_F(DeviceAfterFirstFrameTest, ASilentRunNeverWaits) {
  // Both flags are now on, and silence wins: no device is opened and the clock runs from Play(),
  // so the 0.1 s clip is over after 7 frames.
  AudioSystem::SetSilent(true);
  AudioSource& s = Source();
  s.SetClip(Clip(0.1f));  // 6 frames
  s.Play();
  EXPECT_EQ(s.channel(), -1);
  EXPECT_TRUE(s.isPlaying());
  Frames(7);
  EXPECT_FALSE(s.isPlaying()) << "timed by the engine's clock from its Play()";
  EXPECT_FALSE(audio::MixerDevice::IsOpen());
  // Done here and not left to TearDown, so that the engine is gone before the silent flag is
  // cleared. The reset in TearDown then finds nothing to destroy.
  engine.reset();
  AudioSystem::SetSilent(false);
}

// What nobody can hear yet is made later: the dummy driver is never heard.
TEST_F(DeviceSourceTest, WhileTheSoundIsNotHeardClipsAreMadeOnlyAfterTheMakingDelay) {
  AudioSystem::SetMakingDelay(3);
  audio().SetMakingBudget(0);
  int calls = 0;
  auto slow = AudioClip::MadeInSteps("slow", AudioClip::kSampleRate, [&calls](std::vector<std::int16_t>& out) {
    if (++calls < 2) return false;
    out.assign(2 * AudioClip::kSampleRate, 1000);
    return true;
  });
  AudioSource& music = Source("music");
  music.SetClip(slow);
  music.loop = true;
  music.Play();
  AudioSource& click = Source("click");
  click.SetClip(clip);
  ASSERT_TRUE(audio().hasDevice());
  EXPECT_FALSE(audio::MixerDevice::Audible());
  // One row per frame: three frames pass without a step, the fourth runs the first step, and the
  // fifth runs the second, which completes the clip and starts it on its channel. The source
  // counts as playing all along.
  const struct {
    int calls;
    bool musicOnChannel;
  } afterFrame[] = {{0, false}, {0, false}, {0, false}, {1, false}, {2, true}};
  for (const auto& expected : afterFrame) {
    Frames(1);
    SCOPED_TRACE(engine->frameCount());
    EXPECT_EQ(calls, expected.calls);
    EXPECT_EQ(Mix_Playing(music.channel()) == 1, expected.musicOnChannel);
    EXPECT_TRUE(music.isPlaying());
  }
  // The delay holds back only the making of clips; this one was built from samples and has nothing
  // left to make.
  click.Play();
  EXPECT_EQ(Mix_Playing(click.channel()), 1) << "a clip that is made plays at once";
  engine.reset();
  AudioSystem::SetMakingDelay(0);
}

TEST_F(DeviceSourceTest, TwoEnginesShareTheDeviceAndTheLastOneClosesIt) {
  AudioSource& a = Source("a");
  auto other = std::make_unique<Engine>();
  AudioSource& b = other->CreateObject("b").AddComponent<AudioSource>();
  // Both engines draw from one mixer, so their sources must not be given the same channel number.
  EXPECT_NE(a.channel(), b.channel());
  b.SetClip(clip);

  engine.reset();  // the first engine goes; the second still plays
  b.Play();
  EXPECT_TRUE(b.isPlaying());
  EXPECT_TRUE(audio::MixerDevice::IsOpen());
  other.reset();
  EXPECT_FALSE(audio::MixerDevice::IsOpen());

  // A clip outlives the device and plays on the next one.
  engine = std::make_unique<Engine>();
  AudioSource& c = Source("c");
  c.SetClip(clip);
  c.Play();
  EXPECT_TRUE(c.isPlaying());
}

TEST_F(DeviceSourceTest, AnUnusableDriverFallsBackToTheDummyOneWithOneLogLine) {
  // The driver is chosen when the device opens, so the open device has to go before the
  // environment variable is changed.
  engine.reset();
  ASSERT_FALSE(audio::MixerDevice::IsOpen());
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string because setenv may invalidate the pointer that getenv returned. Later the
  // pointer only tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audio::MixerDevice::ForgetFallback();
  LogSink::TakeRecent();

  engine = std::make_unique<Engine>();
  AudioSource& s = Source();
  s.SetClip(clip);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  std::vector<std::string> lines = LogSink::TakeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("dummy driver"), std::string::npos) << lines[0];
  Source("second");  // a second source opens nothing
  EXPECT_TRUE(LogSink::TakeRecent().empty());

  // The engine goes before the variable is restored and the fallback forgotten, so the next test
  // opens its device with the driver it would have had without this one.
  engine.reset();
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  audio::MixerDevice::ForgetFallback();
}

}  // namespace
}  // namespace orb
