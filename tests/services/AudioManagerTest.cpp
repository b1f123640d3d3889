/*
 * Drives AudioManager through its pool of sources: which source a play gets, when the pool grows
 * or a busy source is taken over, how entry and master volume combine, how a ramp steps and how a
 * stop finds its source. Tests get their manager from Make, then run engine frames, because clips
 * end and ramps advance as frames pass. The clips are silent, so only their lengths matter: 0.06 s
 * is over within a few frames, while 10 s keeps a source busy. Two parameterized suites reuse the
 * same fixture for tables of pool ceilings and ramps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "services/AudioManager.h"

namespace orb::test {
namespace {

using Kind = mAudioClip::_bgmKind;

std::shared_ptr<AudioClip> SilentClip(const std::string& name, float seconds) {
  // The cast drops any fraction of a sample, so a clip may be just under the length asked for.
  return AudioClip::FromMono(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0.f));
}

class AudioManagerTest : public ServicesFixture {
 protected:
  /// A manager built the way a scene builds it: fields set before its creation call.
  AudioManager& Make(int initNum = 4, int ceiling = 8, float bgmV = 0) {
    // The two counts and the volume are copied into the lambda, but the clips are read through
    // this, so the fixture must be alive when the lambda runs.
    Prefab prefab{"AudioManager", {}, {}, {1, 1, 1}, [=, this](GameObject& root) {
                    auto& m = root.AddComponent<AudioManager>();
                    m.initNum = initNum;
                    m.audioObjNum_MAX = ceiling;
                    // Order matters: tests read entry 0 for the music and entry 1 for the click.
                    // An entry volume of 0 is filled in by the first play of that clip.
                    m.mAudioClips = {{bgm, "BGM", bgmV}, {click, "BUTTON_CLICK", 0}, {longOnce, "LONG", 1}};
                  }};
    GameObject& object = engine.Instantiate(prefab, nullptr);
    // The record of played names is static and outlives a manager, so it is emptied here to keep
    // names from earlier tests out of this one.
    AudioManager::TakePlayedClipNames();
    return *object.GetComponent<AudioManager>();
  }

  /// Index of `source` in the pool, -1 when it is not pooled.
  static int IndexOf(const AudioManager& m, const AudioSource* source) {
    // Compares addresses, so matching an expected index also proves that Play returned a pooled
    // source.
    for (size_t i = 0; i < m.pool().size(); ++i)
      if (m.pool()[i] == source) return static_cast<int>(i);
    return -1;
  }

  /// Keeps `n` sources busy with a 10 s one-shot clip.
  static void Busy(AudioManager& m, int n) {
    // No frame runs between the calls, so no clip can end and each call finds the earlier ones
    // still playing.
    for (int i = 0; i < n; ++i) m.Play("LONG", 1, Kind::PLAY_ONCE, 0);
  }

  // The clips are kept as members so that tests can compare a source's clip by pointer with the
  // one in the table.
  std::shared_ptr<AudioClip> bgm = SilentClip("BGM", 2);
  std::shared_ptr<AudioClip> click = SilentClip("BUTTON_CLICK", 0.06f);
  std::shared_ptr<AudioClip> longOnce = SilentClip("LONG", 10);
};

TEST_F(AudioManagerTest, CreationRegistersMakesChildSourcesAndStartsAtVolumeOne) {
  // Must come before Make: the checks for 1 then prove that creation overwrites the stored 0
  // instead of reading it.
  PlayerPrefs::SetFloat("AUDIO_VOLUME", 0);  // an earlier launch switched sound off
  AudioManager& m = Make(3);
  EXPECT_EQ(AudioManager::instance.get(), &m);
  EXPECT_EQ(m.Volume(), 1.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 1.f);
  ASSERT_EQ(m.pool().size(), 3u);
  for (AudioSource* s : m.pool()) {
    EXPECT_EQ(s->transform().parent(), &m.transform()) << "every source sits on a child of its own";
    EXPECT_NE(&s->gameObject(), &m.gameObject());
  }
  EXPECT_NE(&m.pool()[0]->gameObject(), &m.pool()[1]->gameObject());

  Engine::RegisterScene("AudioManagerTest.Other", [](Engine&) {});
  engine.LoadSceneNow("AudioManagerTest.Other");
  // ASSERT stops the test here if the load destroyed the manager; the lines below would otherwise
  // go through a null pointer and a dangling m.
  ASSERT_TRUE(AudioManager::instance) << "the manager survives scene loads";
  EXPECT_EQ(AudioManager::instance->pool().size(), 3u);
  EXPECT_EQ(m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0), m.pool()[0]);
}

TEST_F(AudioManagerTest, PlayUsesTheFirstIdleSourceWithLoopFlagAndVolume) {
  AudioManager& m = Make();
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  AudioSource* clickSource = m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0);
  EXPECT_EQ(IndexOf(m, music), 0);
  EXPECT_EQ(IndexOf(m, clickSource), 1);
  EXPECT_EQ(music->clip(), bgm);
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(clickSource->loop);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_TRUE(music->isPlaying());
  Frames(6);  // the click (60 ms) has ended; its source is idle again
  EXPECT_FALSE(clickSource->isPlaying());
  // Source 0 still loops the music, so the first idle source is again index 1.
  EXPECT_EQ(m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0), clickSource);
  // Names come back in play order with repeats kept, and taking them empties the record, as the
  // second call shows.
  EXPECT_EQ(AudioManager::TakePlayedClipNames(), (std::vector<std::string>{"BGM", "BUTTON_CLICK", "BUTTON_CLICK"}));
  EXPECT_TRUE(AudioManager::TakePlayedClipNames().empty());
}

TEST_F(AudioManagerTest, UnknownNameTakesASourceButPlaysNothing) {
  AudioManager& m = Make();
  // Keeps source 0 busy, so the unknown name lands on 1, and gives the click entry the volume 1
  // that the last check expects.
  m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0);
  // Drops the name of the valid play, so the empty check below speaks only for the unknown one.
  AudioManager::TakePlayedClipNames();
  AudioSource* s = m.Play("button_click", 1, Kind::PLAY_ONCE, 0);  // names are case-sensitive
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(IndexOf(m, s), 1);
  EXPECT_EQ(s->clip(), nullptr);
  EXPECT_FALSE(s->isPlaying()) << "idle again at once";
  EXPECT_TRUE(AudioManager::TakePlayedClipNames().empty());
  EXPECT_EQ(m.mAudioClips[1].v, 1.f) << "no entry changes";
}

TEST_F(AudioManagerTest, AFifthPlayWithFourBusySourcesMakesAFifth) {
  AudioManager& m = Make();
  // All 4 initial sources are busy while the ceiling of 8 leaves room, so the next play has to
  // create a source, not take one over.
  Busy(m, 4);
  AudioSource* fifth = m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0);
  ASSERT_EQ(m.pool().size(), 5u);
  EXPECT_EQ(IndexOf(m, fifth), 4);
  EXPECT_EQ(fifth->transform().parent(), &m.transform());
  EXPECT_TRUE(fifth->isPlaying());
}

// One row of the growth table. The pool ends at the larger of the 4 initial sources and the number
// of plays, cut to the ceiling; a ceiling of 0 or below sets no limit.
struct CeilingCase {
  int ceiling;
  int plays;
  size_t poolAfter;
};
// The text becomes part of the test name, where a minus sign is not allowed, so -1 with 30 plays
// reads CeilingNone_30Plays.
void PrintTo(const CeilingCase& c, std::ostream* os) {
  *os << "Ceiling" << (c.ceiling < 0 ? "None" : std::to_string(c.ceiling)) << "_" << c.plays << "Plays";
}

// Derives from the plain fixture to reuse Make and Busy; the TEST_F cases stay in their own suite
// and are not repeated for each row.
class AudioCeilingTest : public AudioManagerTest, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(AudioCeilingTest, PoolGrowsOnlyWhileBelowItsCeiling) {
  AudioManager& m = Make(4, GetParam().ceiling);
  Busy(m, GetParam().plays);
  EXPECT_EQ(m.pool().size(), GetParam().poolAfter);
  size_t playing = 0;
  for (AudioSource* s : m.pool()) playing += s->isPlaying() ? 1 : 0;
  // Surplus plays take sources over and leave none idle: 20 plays at ceiling 8 give 8 playing,
  // while 3 plays leave one of the 4 idle.
  EXPECT_EQ(playing, std::min<size_t>(GetParam().plays, GetParam().poolAfter));
}

INSTANTIATE_TEST_SUITE_P(Ceilings, AudioCeilingTest,
                         ::testing::Values(CeilingCase{8, 20, 8}, CeilingCase{5, 20, 5}, CeilingCase{0, 20, 20},
                                           CeilingCase{-1, 30, 30}, CeilingCase{8, 3, 4}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(AudioManagerTest, AtTheCeilingBusySourcesAreTakenOverInTurn) {
  AudioManager& m = Make(4, 8);
  Busy(m, 8);
  std::vector<int> taken;
  // No frame runs, so the clicks stay busy too. Each play takes the source at the index and moves
  // it on: eight plays cover 0 to 7, the ninth wraps to 0, and the tenth takes 1 and leaves the
  // index at 2.
  for (int i = 0; i < 10; ++i) taken.push_back(IndexOf(m, m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0)));
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
  EXPECT_EQ(m.pool().size(), 8u);
  EXPECT_EQ(m.hitIndex(), 2);
  EXPECT_EQ(m.pool()[0]->clip(), click) << "the taken source plays the new clip";
}

TEST_F(AudioManagerTest, ABusyMomentNeverSilencesTheMusic) {
  AudioManager& m = Make(4, 8);
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  ASSERT_EQ(IndexOf(m, music), 0);
  Busy(m, 7);
  std::vector<int> taken;
  for (int i = 0; i < 9; ++i) taken.push_back(IndexOf(m, m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0)));
  // Source 0 loops and is passed over: seven plays take 1 to 7, the eighth wraps past 0 to 1, and
  // the ninth takes 2 and leaves the index at 3.
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
  EXPECT_EQ(m.hitIndex(), 3);
  EXPECT_EQ(music->clip(), bgm);
  EXPECT_TRUE(music->loop);
  Frames(600);  // ten seconds later the music still plays
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, WhenEverySourceLoopsTheOneAtTheIndexIsTaken) {
  AudioManager& m = Make(2, 3);
  // Fills both initial sources and the one created up to the ceiling of 3 with loops. Passing over
  // loops then finds nothing to take, so the next play falls back on the source at the index, 0.
  for (int i = 0; i < 3; ++i) m.Play("BGM", 1, Kind::LOOP, 0);
  EXPECT_EQ(IndexOf(m, m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0)), 0);
  EXPECT_EQ(m.hitIndex(), 1);
  // The walk from 1 passes the two loops and comes round to the click on 0.
  EXPECT_EQ(IndexOf(m, m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0)), 0);
  EXPECT_EQ(m.hitIndex(), 1);
  EXPECT_TRUE(m.pool()[1]->loop && m.pool()[1]->isPlaying());
  EXPECT_TRUE(m.pool()[2]->loop && m.pool()[2]->isPlaying());
}

TEST_F(AudioManagerTest, EntryVolumeComesFromTheFirstPlayAndScalesWithTheMaster) {
  AudioManager& m = Make();
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  EXPECT_FLOAT_EQ(m.mAudioClips[0].v, 0.6f);
  m.Play("BGM", 0.3f, Kind::LOOP, 0);  // a later play keeps the first volume in the entry
  EXPECT_FLOAT_EQ(m.mAudioClips[0].v, 0.6f);
  // A playing source follows the master at once: 0 times 0.6 is 0. Back at 1 it returns to 0.6,
  // because the entry still holds that value.
  m.SetV(0);
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 0.f);
  AudioSource* silent = m.Play("BUTTON_CLICK", 1, Kind::PLAY_ONCE, 0);
  EXPECT_FLOAT_EQ(silent->volume(), 0.f) << "master volume 0 makes every play silent";
  EXPECT_TRUE(silent->isPlaying()) << "and it still takes a source";
  m.SetV(1);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
}

TEST_F(AudioManagerTest, SetVGivesAClipWithoutEntryTheMasterVolumeItself) {
  AudioManager& m = Make();
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  AudioSource* foreign = m.pool()[1];
  // Set directly on the source, because playing a name that is not in the table would leave the
  // clip null.
  foreign->SetClip(SilentClip("NOT_IN_TABLE", 1));
  AudioSource* idle = m.pool()[2];
  // The music has an entry and gets 0.5 times 0.6, which is 0.3. The foreign clip and the source
  // that never played have none and get 0.5 itself.
  m.SetV(0.5f);
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  EXPECT_FLOAT_EQ(foreign->volume(), 0.5f);
  EXPECT_FLOAT_EQ(idle->volume(), 0.5f);
}

TEST_F(AudioManagerTest, VolumePropertyStoresOnlyAChange) {
  AudioManager& m = Make();
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  PlayerPrefs::SetFloat("AUDIO_VOLUME", 0.25f);  // a marker: a store would overwrite it
  // The volume is 1 since creation, so this is no change: the marker stays and the music keeps its
  // level.
  m.SetVolume(1);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 0.25f);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  m.SetVolume(0);
  EXPECT_EQ(m.Volume(), 0.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 0.f);
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  m.SetVolume(1);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIO_VOLUME"), 1.f);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
}

TEST_F(AudioManagerTest, FadeInRisesByATenthEveryTenthOfASecondToExactlyTheTarget) {
  AudioManager& m = Make();
  AudioSource* s = m.Play("LONG", 1, Kind::PLAY_ONCE, 1);
  EXPECT_FLOAT_EQ(s->volume(), 0.1f) << "the first raise runs at once";
  std::vector<float> levels{s->volume()};
  double reachedAt = -1;
  for (int frame = 1; frame <= 90; ++frame) {
    engine.Frame(1.f / 60);
    if (s->volume() != levels.back()) levels.push_back(s->volume());
    if (reachedAt < 0 && s->volume() == 1.f) reachedAt = engine.time();
  }
  // The levels 0.1 to 1 are ten: one set at once and nine raised later. Nine waits of 0.1 s make
  // about 0.9 s, inside the 0.85 to 1.05 s allowed below.
  ASSERT_EQ(levels.size(), 10u);
  for (size_t i = 1; i < levels.size(); ++i) EXPECT_NEAR(levels[i] - levels[i - 1], 0.1f, 1e-4f);
  // An exact comparison: adding up 0.1f ten times in float misses 1 slightly, so the ramp has to
  // finish on the target itself.
  EXPECT_EQ(s->volume(), 1.f);
  EXPECT_NEAR(reachedAt, 0.95, 0.1) << "about one second";
  EXPECT_EQ(engine.runningTaskCount(), 0u) << "the ramp has ended";
}

TEST_F(AudioManagerTest, FadeInTargetsMasterTimesV) {
  AudioManager& m = Make();
  m.SetV(0.5f);
  // The entry for LONG was built with volume 1, yet the fade ends at 0.5 times 0.6, so the target
  // follows the argument of this play.
  AudioSource* s = m.Play("LONG", 0.6f, Kind::PLAY_ONCE, 1);
  Frames(120);
  EXPECT_FLOAT_EQ(s->volume(), 0.3f);
}

// One row of the ramp table. Rising rows expect steps of 0.1 and falling rows 0.02; a ramp that
// starts on its target expects no change.
struct RampCase {
  float from;
  float target;
  float step;  // the size of every change before the last one
};
// "From5To72" for a ramp from 0.05 to 0.72: volumes in hundredths.
void PrintTo(const RampCase& c, std::ostream* os) {
  *os << "From" << std::lround(c.from * 100) << "To" << std::lround(c.target * 100);
}

class AudioRampTest : public AudioManagerTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(AudioRampTest, RampStepsTowardsItsTargetAndEndsExactlyOnIt) {
  AudioManager& m = Make();
  AudioSource* s = m.Play("LONG", 1, Kind::PLAY_ONCE, 0);
  // Played without a fade, so the coroutine started next is the only ramp acting on this starting
  // level.
  s->SetVolume(GetParam().from);
  m.StartCoroutine(m.audioVStepChange(s, GetParam().target));
  float last = GetParam().from;
  // The longest row, 1 down to 0.5, needs 25 steps. The volume is read before the frame advances,
  // so a step made as the coroutine starts is checked too.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    float now = s->volume();
    // The change that lands on the target is exempt because it may be shorter: from 0.05 steps of
    // 0.1 reach 0.65, and 0.72 is then only 0.07 away.
    if (now != last && now != GetParam().target) {
      EXPECT_NEAR(std::fabs(now - last), GetParam().step, 1e-4f);
    }
    last = now;
    engine.Frame(1.f / 60);
  }
  EXPECT_EQ(s->volume(), GetParam().target);
  EXPECT_EQ(engine.runningTaskCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ramps, AudioRampTest,
                         ::testing::Values(RampCase{0, 1, 0.1f}, RampCase{0.05f, 0.72f, 0.1f},
                                           RampCase{1, 0.5f, 0.02f}, RampCase{0.31f, 0, 0.02f},
                                           RampCase{0.4f, 0.4f, 0}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(AudioManagerTest, AMasterChangeDuringTheRampIsOvertakenByItsNextStep) {
  AudioManager& m = Make();
  AudioSource* s = m.Play("LONG", 1, Kind::PLAY_ONCE, 1);
  Frames(13);  // two more raises: 0.3
  // The entry volume of LONG is 1, so the source drops to 0.05. The running ramp is neither
  // stopped nor given a new target: it adds 0.1 to reach 0.15 and ends at 1, not at the master's
  // 0.05.
  m.SetV(0.05f);
  EXPECT_FLOAT_EQ(s->volume(), 0.05f);
  Frames(6);
  EXPECT_NEAR(s->volume(), 0.15f, 1e-4f) << "the next step starts from what it reads back";
  Frames(120);
  EXPECT_EQ(s->volume(), 1.f) << "towards the target it started with";
}

TEST_F(AudioManagerTest, StopSilencesTheFirstSourceHoldingTheClip) {
  AudioManager& m = Make();
  AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
  AudioSource* once = m.Play("LONG", 1, Kind::PLAY_ONCE, 0);
  m.Stop("BGM", 0);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->volume(), 0.f);
  EXPECT_TRUE(once->isPlaying());
  // The long clip sits on source 1, so this stop has to search by name past source 0, which held
  // the music.
  m.Stop("LONG", 1);
  EXPECT_FALSE(once->isPlaying()) << "mode 1 ends the sound at once too";
}

TEST_F(AudioManagerTest, StopWithoutAMatchLeavesEverySourceAlone) {
  // The first name is in the clip table but on no source; the second is in neither.
  for (const char* name : {"BUTTON_CLICK", "NO_SUCH_CLIP"}) {
    AudioManager& m = Make();
    AudioSource* music = m.Play("BGM", 0.6f, Kind::LOOP, 0);
    m.Stop(name, 0);
    EXPECT_TRUE(music->isPlaying()) << name;
    EXPECT_FLOAT_EQ(music->volume(), 0.6f) << name;
    for (AudioSource* s : m.pool())
      if (s != music) {
        // Idle sources still have volume 1, so a stop that zeroed an unmatched source would show
        // here.
        EXPECT_EQ(s->volume(), 1.f) << name;
      }
  }
}

}  // namespace
}  // namespace orb::test
