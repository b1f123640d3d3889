/*
 * Renders tones, chords and effects onto short tapes and measures the resulting samples instead of
 * comparing them with stored sound. Helpers turn seconds into sample indices and reduce a stretch
 * of samples to its peak, its pitch or its roughness. Where an exact answer is wanted, the same
 * sound is made a second way, such as note by note, as plain copies of a loop or in one go instead
 * of in steps, and the two are compared sample by sample. The measuring windows are chosen to miss
 * attacks, releases and glides unless those are the thing under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace orb {
namespace {

using Wave = Synth::Wave;
constexpr int kRate = Synth::kSampleRate;

// Rounds to the nearest sample instead of cutting off, because a time such as 0.7f is stored
// slightly below 0.7 and could otherwise lose a sample.
std::size_t At(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

/// Largest magnitude between two times.
float PeakIn(const std::vector<float>& s, float from, float to) {
  float p = 0;
  // The end is limited to the buffer, so a window reaching past it is shortened, and an empty one
  // gives 0.
  for (std::size_t i = At(from); i < std::min(s.size(), At(to)); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

/// Pitch between two times from the rising zero crossings.
double PitchIn(const std::vector<float>& s, float from, float to) {
  // The window has to lie inside the buffer, since this loop, unlike the one in PeakIn, does not
  // limit it.
  std::vector<std::size_t> ups;
  for (std::size_t i = At(from) + 1; i < At(to); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ups.push_back(i);
  if (ups.size() < 2) return 0;
  // N crossings enclose N - 1 whole periods, so the pitch is the periods divided by the time from
  // the first crossing to the last. Counting over the whole window instead would add an error from
  // the cut-off periods at its ends.
  return double(kRate) * double(ups.size() - 1) / double(ups.back() - ups.front());
}

/// Root mean square of the sample-to-sample steps: grows with the sound's high frequencies.
double Roughness(const std::vector<float>& s, float from, float to) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = At(from) + 1; i < At(to); ++i, ++n) sum += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  // At least 1 as the divisor, so a window without steps gives 0 and not NaN.
  return std::sqrt(sum / double(std::max<std::size_t>(n, 1)));
}

// The envelope is attack, decay, sustain level and release. A sustain of 1 keeps the tone at its
// full gain from the attack until 0.5 s, which leaves a steady stretch to measure.
Synth::Tone Held(Wave wave, float frequency, float gain = 0.8f) {
  Synth::Tone t;
  t.wave = wave;
  t.frequency = frequency;
  t.duration = 0.5f;
  t.envelope = {0.01f, 0.05f, 1.f, 0.05f};
  t.gain = gain;
  return t;
}

TEST(SynthTest, SameCallsGiveTheSameFiniteSamplesWithinFullScale) {
  std::vector<Synth::Tone> tones;
  // Adds two tones per wave, a plain one and one with every extra turned on. The extras therefore
  // sit at the odd indices, which are also the ones rendered on a looping tape below.
  for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Noise}) {
    Synth::Tone t = Held(w, 330, 1.f);
    tones.push_back(t);
    t.sweepTo = 2000;
    t.lowPassHz = 4000;
    t.lowPassEndHz = 300;
    t.vibratoCents = 30;
    t.detuneCents = -20;
    t.pulseWidth = 0.3f;
    tones.push_back(t);
  }
  for (std::size_t i = 0; i < tones.size(); ++i) {
    auto render = [&] {
      Synth tape(0.7f, i % 2 == 1);
      tape.AddTone(tones[i], 0.2f);  // on the looping ones the release wraps onto the start
      Synth chords(0.7f);
      Synth::Tone chord = tones[i];
      // Three notes at 0.3 add up to at most 0.9, so the chord stays under full scale.
      chord.gain = 0.3f;
      chord.chordSpreadCents = 8;
      chords.AddNotes(chord, {{0, 1, 60}, {0, 1, 64}, {0, 1, 67}}, 120);
      // Tape and chords are joined end to end, which is why the chord is looked for between 0.7
      // and 1.4 s.
      std::vector<float> both = tape.samples();
      both.insert(both.end(), chords.samples().begin(), chords.samples().end());
      return both;
    };
    const std::vector<float> a = render();
    EXPECT_EQ(a, render()) << "tone " << i;
    EXPECT_GT(PeakIn(a, 0, 0.7f), 0.3f) << "tone " << i;
    EXPECT_GT(PeakIn(a, 0.7f, 1.4f), 0.1f) << "chord " << i;
    // Full-scale tones stay within full scale, give or take the rounding of the filter's sums.
    for (std::size_t k = 0; k < a.size(); ++k)
      ASSERT_TRUE(std::isfinite(a[k]) && std::fabs(a[k]) <= 1.f + 1e-6f) << "tone " << i << " sample " << k << " " << a[k];
  }

  Synth::Tone noise = Held(Wave::Noise, 0);
  Synth one(0.1f), other(0.1f);
  one.AddTone(noise, 0);
  // The seed is the only difference between the two noises, so it alone must change the samples.
  noise.seed = 2;
  other.AddTone(noise, 0);
  EXPECT_NE(one.samples(), other.samples());
}

TEST(SynthTest, PitchFollowsTheFrequencyTheMidiNumberAndTheGlide) {
  struct Case {
    Wave wave;
    float frequency, sweepTo;
    double expected;
  };
  const Case cases[] = {
      {Wave::Sine, 440, 0, 440},       {Wave::Triangle, 220, 0, 220}, {Wave::Square, 1000, 0, 1000},
      {Wave::Sine, 200, 800, 800},     {Wave::Square, 1500, 300, 300},
  };
  for (const Case& c : cases) {
    Synth::Tone t = Held(c.wave, c.frequency);
    t.sweepTo = c.sweepTo;
    t.sweepTime = 0.1f;
    Synth tape(0.6f);
    tape.AddTone(t, 0);
    // The window opens after the 0.1 s glide and closes before the release at 0.5 s, so it sees
    // only the final pitch. A sweep target of 0 means no glide. The tolerance is half a percent,
    // or 2.2 Hz at 440.
    EXPECT_NEAR(PitchIn(tape.samples(), 0.15f, 0.45f), c.expected, c.expected * 0.005) << c.frequency;
  }
  const struct {
    int midi;
    float hz;
  } notes[] = {{69, 440.f}, {57, 220.f}, {81, 880.f}, {60, 261.626f}};
  for (const auto& n : notes) EXPECT_NEAR(Synth::MidiToHz(n.midi), n.hz, 0.01f) << n.midi;
}

TEST(SynthTest, EnvelopeRisesHoldsTheSustainAndReleasesToSilence) {
  Synth::Tone t = Held(Wave::Sine, 1000);
  t.envelope = {0.05f, 0.05f, 0.5f, 0.1f};
  t.duration = 0.3f;
  Synth tape(0.6f);
  // From the start at 0.05 s the attack runs to 0.10, the decay to 0.15, the sustain to 0.35 and
  // the release to 0.45. The duration of 0.3 s thus includes attack and decay, while the release
  // comes on top.
  tape.AddTone(t, 0.05f);
  const std::vector<float>& s = tape.samples();
  EXPECT_EQ(PeakIn(s, 0, 0.05f), 0.f);                      // nothing before the start
  EXPECT_LT(PeakIn(s, 0.05f, 0.06f), 0.2f * 0.8f);          // early in the attack
  EXPECT_NEAR(PeakIn(s, 0.095f, 0.1f), 0.8f, 0.03f);        // the top of the attack
  EXPECT_NEAR(PeakIn(s, 0.25f, 0.35f), 0.5f * 0.8f, 0.01f);  // sustain
  // At 0.39 s, 0.04 s of the 0.1 s release has passed. A straight fall would still be at 0.6 of
  // the sustain, so the limit of 0.4 asks for a curve that drops faster at first.
  EXPECT_LT(PeakIn(s, 0.39f, 0.4f), 0.5f * 0.8f * 0.4f);     // falling in the release
  EXPECT_EQ(PeakIn(s, 0.452f, 0.6f), 0.f);                  // silent after it
}

TEST(SynthTest, SquareEdgesAreSoftenedAndTheLowPassTakesTheHighsAway) {
  auto render = [](Synth::Tone t) {
    Synth tape(0.4f);
    tape.AddTone(t, 0);
    return tape.samples();
  };
  Synth::Tone square = Held(Wave::Square, 3000, 1.f);
  const std::vector<float> plain = render(square);
  float largestStep = 0;
  // Looks only at the steady part, where the largest step comes from the wave's own edges.
  for (std::size_t i = At(0.1f); i < At(0.3f); ++i) largestStep = std::max(largestStep, std::fabs(plain[i] - plain[i - 1]));
  EXPECT_GT(largestStep, 0.5f);
  EXPECT_LT(largestStep, 1.8f);  // a raw square jumps by 2 at once

  square.frequency = 440;
  const double open = Roughness(render(square), 0.1f, 0.3f);
  square.lowPassHz = 800;
  EXPECT_LT(Roughness(render(square), 0.1f, 0.3f), open * 0.3);
  square.lowPassHz = 8000;
  square.lowPassEndHz = 300;  // a closing filter: the tone gets duller as it goes
  const std::vector<float> closing = render(square);
  // Roughness grows with loudness too, so each window is divided by its own peak. What is left
  // compares the brightness near 0.29 s with that near 0.06 s.
  EXPECT_LT(Roughness(closing, 0.4f - 0.12f, 0.4f - 0.1f) / PeakIn(closing, 0.28f, 0.3f),
            0.5 * Roughness(closing, 0.05f, 0.07f) / PeakIn(closing, 0.05f, 0.07f));
}

TEST(SynthTest, ChordsAndRepeatedNotesSoundLikeTheirNotesPlayedOneByOne) {
  Synth::Tone t;
  t.wave = Wave::Square;
  t.envelope = {0.005f, 0.2f, 0.3f, 0.1f};
  t.lowPassHz = 3000;
  t.lowPassEndHz = 600;
  t.gain = 0.2f;
  const float bpm = 120;  // half a second a beat
  // Each note is its beat, its length in beats, its MIDI number and its velocity. At 120 bpm the
  // note at beat 3.5 starts at 1.75 s and lasts 0.125 s. The list mixes repeats of one pitch, with
  // equal and different lengths and velocities, so that any sharing of work between notes would
  // show.
  const std::vector<Synth::Note> notes = {
      {0, 1, 60, 1.f}, {0, 1, 64, 0.7f}, {0, 1, 67, 0.5f},           // a chord
      {1, 0.5f, 72, 1.f}, {2, 0.5f, 72, 0.5f}, {3, 0.5f, 72, 0.8f},  // one note three times
      {3.5f, 0.25f, 72, 1.f}, {2, 1, 55, 1.f},                        // same pitch, other length; a lone note
  };
  Synth sequenced(2.5f, true);
  sequenced.AddNotes(t, notes, bpm);
  Synth oneByOne(2.5f, true);
  for (const Synth::Note& n : notes) {
    Synth::Tone single = t;
    single.frequency = Synth::MidiToHz(n.midi);
    single.duration = n.beats * 60 / bpm;
    single.gain = t.gain * n.velocity;
    oneByOne.AddTone(single, n.beat * 60 / bpm);
  }
  ASSERT_EQ(sequenced.samples().size(), oneByOne.samples().size());
  for (std::size_t i = 0; i < sequenced.samples().size(); ++i)
    ASSERT_NEAR(sequenced.samples()[i], oneByOne.samples()[i], 2e-6f) << "sample " << i;
  EXPECT_GT(sequenced.Peak(), 0.1f);
}

TEST(SynthTest, ALoopingTapeWrapsItsSoundAndRunsFiltersAndEchoesAcrossTheSeam) {
  Synth::Tone t = Held(Wave::Triangle, 523, 0.5f);
  t.duration = 0.25f;
  // The loop of one second against eight plain copies of it: the last copy is what the loop
  // sounds like once it has played a while.
  Synth loop(1, true);
  // The tone sounds from 0.85 to 1.10 s and its release ends at 1.15, so the last 0.15 s wrap onto
  // the start of the one-second loop.
  loop.AddTone(t, 0.85f);
  Synth plain(2, false);
  plain.AddTone(t, 0.85f);
  for (std::size_t i = At(0.85f); i < At(1); ++i) ASSERT_EQ(loop.samples()[i], plain.samples()[i]);
  for (std::size_t i = 0; i < At(0.2f); ++i) ASSERT_EQ(loop.samples()[i], plain.samples()[i + At(1)]);
  EXPECT_GT(PeakIn(loop.samples(), 0, 0.1f), 0.2f);

  constexpr int kCopies = 8;
  Synth copies(kCopies, false);
  // The copies are taken while the loop is still dry; the effects then run once over each tape.
  // Mixing after the effects would leave nothing independent to compare with.
  for (int k = 0; k < kCopies; ++k) copies.Mix(loop, 1, static_cast<float>(k));
  for (Synth* s : {&loop, &copies}) {
    s->LowPass(300);
    s->HighPass(200);
    s->Echo(0.3f, 0.5f, 0.6f);
  }
  // Seven seconds lie before the last copy. An echo halved every 0.3 s has by then been halved
  // about 23 times, to roughly a ten-millionth, so the missing history before the first copy is
  // far below the tolerance.
  for (std::size_t i = 0; i < loop.samples().size(); ++i)
    ASSERT_NEAR(loop.samples()[i], copies.samples()[i + At(kCopies - 1)], 1e-5f) << "sample " << i;
  EXPECT_GT(PeakIn(loop.samples(), 0.25f, 0.4f), 0.01f);  // an echo of the tone's wrapped part
}

TEST(SynthTest, EchoesRepeatAtTheDelayEachSofterByTheFeedback) {
  Synth::Tone blip = Held(Wave::Sine, 2000);
  blip.duration = 0.01f;
  blip.envelope = {0.002f, 0.01f, 1.f, 0.005f};
  Synth tape(0.5f);
  tape.AddTone(blip, 0);
  const float dry = PeakIn(tape.samples(), 0, 0.05f);
  // The arguments are the delay, the feedback and the level of the first echo: 0.4 of the dry
  // peak, then half as much each time, so 0.2 and 0.1. The blip lasts 0.015 s, so the echoes do
  // not overlap.
  tape.Echo(0.1f, 0.5f, 0.4f);
  EXPECT_NEAR(PeakIn(tape.samples(), 0, 0.05f), dry, 1e-6f);
  EXPECT_NEAR(PeakIn(tape.samples(), 0.1f, 0.15f), 0.4f * dry, 1e-3f);
  EXPECT_NEAR(PeakIn(tape.samples(), 0.2f, 0.25f), 0.2f * dry, 1e-3f);
  EXPECT_NEAR(PeakIn(tape.samples(), 0.3f, 0.35f), 0.1f * dry, 1e-3f);
  EXPECT_LT(PeakIn(tape.samples(), 0.05f, 0.1f), 1e-6f);
}

TEST(SynthTest, LevelsAndTheClipOfATape) {
  // A silent tape has a peak of 0, which offers nothing to scale by, and it must stay silent.
  Synth silent(0.2f);
  silent.Normalize(0.5f);
  EXPECT_EQ(silent.Peak(), 0.f);

  Synth tape(0.2f);
  tape.AddTone(Held(Wave::Sine, 440, 0.3f), 0);
  tape.Normalize(0.5f);
  EXPECT_NEAR(tape.Peak(), 0.5f, 1e-6f);
  EXPECT_NEAR(tape.Mean(), 0.f, 0.01f);
  EXPECT_GT(tape.Rms(), 0.2f);
  tape.FadeOut(0.05f);
  EXPECT_EQ(tape.samples().back(), 0.f);
  // The fade covers the last 0.05 s, from 0.15 on. At 0.19 s a fifth of it is left, so the peak is
  // near 0.1, under the limit of 0.125.
  EXPECT_LT(PeakIn(tape.samples(), 0.19f, 0.2f), 0.5f * 0.25f);
  EXPECT_GT(PeakIn(tape.samples(), 0.1f, 0.15f), 0.49f);

  tape.Gain(3);  // past full scale: the clip holds the clamped samples
  // Copied first because ToClip consumes the tape. Its peak is now about 1.5, so the clip must
  // differ from it where it is clamped.
  const std::vector<float> expected = tape.samples();
  auto clip = std::move(tape).ToClip("tone");
  EXPECT_EQ(clip->name(), "tone");
  ASSERT_EQ(clip->frameCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(clip->monoSamples()[i], std::clamp(expected[i], -1.f, 1.f));
}

TEST(SynthTest, AClipMadeInStepsHoldsTheSamplesOfTheSameStepsRunAtOnce) {
  // 25 s: more than one slice of tape and of frames; tones across the seam, a filter, an echo,
  // and a gain past full scale, so clamping shows.
  Synth::Tone t = Held(Wave::Square, 220, 0.4f);
  t.lowPassHz = 2000;
  const std::vector<Synth::Step> steps = {
      [t](Synth& s) { s.AddTone(t, 24.8f); },
      [t](Synth& s) { s.AddNotes(t, {{0, 1, 60}, {0, 1, 64}, {20, 2, 67, 0.5f}}, 60, 3); },
      [](Synth& s) { s.LowPass(3000); },
      [](Synth& s) { s.Echo(0.4f, 0.5f, 0.5f); },
      [](Synth& s) { s.Gain(2.5f); },
  };
  Synth once(25, true);
  for (const Synth::Step& step : steps) step(once);
  const auto expected = std::move(once).ToClip("at once");

  const auto stepped = Synth::MakeInSteps("in steps", 25, true, steps);
  EXPECT_EQ(stepped->frameCount(), expected->frameCount());
  // Starts at 1 because the call that returns true ends the loop without being counted in it. Five
  // steps with one call each for tape and frames would make 7, so more than that shows slicing.
  int calls = 1;
  while (!stepped->MakeFor(0)) ++calls;
  EXPECT_GT(calls, static_cast<int>(steps.size()) + 2) << "the tape and the frames come in slices too";
  const std::vector<std::int16_t>& frames = stepped->stereoSamples();
  ASSERT_EQ(frames.size(), 2 * expected->frameCount());
  int clamped = 0;
  for (std::size_t i = 0; i < expected->frameCount(); ++i) {
    // The mono samples go through the clip's own 16-bit conversion, so the comparison can be
    // exact, and both stereo channels must carry the same value.
    const std::int16_t want = AudioClip::ToPcm16(expected->monoSamples()[i]);
    ASSERT_EQ(frames[2 * i], want) << "frame " << i;
    ASSERT_EQ(frames[2 * i + 1], want) << "frame " << i;
    clamped += std::abs(want) == 32767;
  }
  // Without a clamped sample the test would say nothing about how the stepped way treats values
  // past full scale.
  EXPECT_GT(clamped, 0);
}

}  // namespace
}  // namespace orb
