// "BGM": the background music, made in steps over the first frames of a launch (see
// AudioClip::MadeInSteps), since a minute of it costs several frames' worth of synthesis.
#include <array>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "content/Clips.h"
#include "platform/audio/Synth.h"
#include "services/ClipNames.h"

namespace orb {

namespace {

using Wave = Synth::Wave;
using Note = Synth::Note;

// C major at 80 beats a minute, bars of four beats (3 s). Five sections of four bars make a
// minute before the piece repeats: a theme, a busier answer in the relative minor, the theme
// varied, a quiet break of pads and a slow bell, and a syncopated turn that leads back to the top.
constexpr float kBpm = 80;
constexpr float kBeatsPerSection = 16;
constexpr float kSecondsPerBeat = 60 / kBpm;

/// A chord of the harmony: where it starts and how long it lasts (beats from its section's
/// start), the pads' close three-voice voicing and the bass root.
struct Chord {
  float beat, beats;
  int pad[3];
  int root;
};

/// How the bass plays each chord.
enum class Bass { Held, Driving, Syncopated, LateAndSoft };
/// What the percussion plays in each bar.
enum class Beat { None, Shaker, ShakerAndKick, Offbeat };

/// One section: its harmony, its tunes and how the bass and percussion play under them.
struct Section {
  std::vector<Chord> chords;
  std::vector<Note> pluck;  // the plucked tune (each note a beat long: it has died away by then)
  std::vector<Note> bell;   // the break's slow tune
  Bass bass;
  Beat beat;
  float padGain;
};

// Voicings around the E above middle C, so the pads move little from chord to chord.
constexpr int kCmaj7[3] = {64, 67, 71}, kAm7[3] = {64, 67, 72}, kFmaj7[3] = {64, 69, 72}, kG6[3] = {62, 67, 71},
              kEm7[3] = {62, 67, 71}, kG7[3] = {62, 65, 71}, kDm7[3] = {65, 69, 72}, kGsus[3] = {62, 67, 72};
constexpr int kC = 48, kA = 45, kF = 41, kG = 43, kE = 40, kD = 38;

Chord At(float beat, float beats, const int (&pad)[3], int root) { return {beat, beats, {pad[0], pad[1], pad[2]}, root}; }

/// A tune from {beat, midi, velocity} triples, each note a beat long.
std::vector<Note> Tune(std::initializer_list<std::array<float, 3>> steps, float beats = 1) {
  std::vector<Note> notes;
  for (const auto& s : steps) notes.push_back({s[0], beats, static_cast<int>(s[1]), s[2]});
  return notes;
}

std::vector<Section> Sections() {
  const std::vector<Chord> home = {At(0, 4, kCmaj7, kC), At(4, 4, kAm7, kA), At(8, 4, kFmaj7, kF), At(12, 4, kG6, kG)};
  return {
      // The theme.
      {home,
       Tune({{0, 76, 1.f}, {1, 79, 0.8f}, {1.5f, 81, 0.8f}, {2, 79, 0.9f}, {3, 76, 0.8f}, {3.5f, 74, 0.7f},
             {4, 72, 1.f}, {5, 76, 0.8f}, {5.5f, 79, 0.8f}, {6, 76, 0.9f}, {7.5f, 74, 0.7f},
             {8, 72, 0.9f}, {8.5f, 74, 0.8f}, {9, 76, 0.9f}, {10, 81, 1.f}, {11, 79, 0.8f},
             {12, 74, 0.9f}, {13, 79, 0.8f}, {13.5f, 76, 0.8f}, {14, 74, 0.9f}, {15, 71, 0.8f}}),
       {}, Bass::Held, Beat::Shaker, 0.13f},
      // The answer: the relative minor, running eighths, a driving bass and a soft kick.
      {{At(0, 4, kAm7, kA), At(4, 4, kEm7, kE), At(8, 4, kFmaj7, kF), At(12, 4, kG7, kG)},
       Tune({{0, 72, 1.f}, {0.5f, 76, 0.7f}, {1, 79, 0.8f}, {1.5f, 76, 0.7f}, {2, 74, 0.9f}, {2.5f, 72, 0.7f}, {3, 69, 0.8f},
             {4, 71, 1.f}, {4.5f, 74, 0.7f}, {5, 79, 0.8f}, {5.5f, 74, 0.7f}, {6, 71, 0.9f}, {7, 67, 0.8f},
             {8, 69, 0.9f}, {8.5f, 72, 0.7f}, {9, 76, 0.8f}, {9.5f, 79, 0.7f}, {10, 81, 1.f}, {10.5f, 79, 0.7f},
             {11, 76, 0.8f}, {11.5f, 72, 0.7f},
             {12, 74, 0.9f}, {12.5f, 79, 0.7f}, {13, 77, 0.8f}, {13.5f, 74, 0.7f}, {14, 71, 0.9f}, {15, 74, 0.8f}}),
       {}, Bass::Driving, Beat::ShakerAndKick, 0.11f},
      // The theme again, its second half climbing to the high C.
      {home,
       Tune({{0, 76, 1.f}, {1, 79, 0.8f}, {1.5f, 81, 0.8f}, {2, 79, 0.9f}, {3, 76, 0.8f}, {3.5f, 74, 0.7f},
             {4, 72, 1.f}, {5, 76, 0.8f}, {5.5f, 79, 0.8f}, {6, 84, 0.9f}, {7, 81, 0.8f},
             {8, 81, 0.9f}, {8.5f, 79, 0.8f}, {9, 76, 0.9f}, {10, 72, 0.9f}, {10.5f, 74, 0.8f}, {11, 76, 0.9f},
             {12, 79, 1.f}, {13, 76, 0.8f}, {13.5f, 74, 0.8f}, {14, 71, 0.9f}, {14.5f, 74, 0.8f}, {15, 67, 0.8f}}),
       {}, Bass::Held, Beat::ShakerAndKick, 0.13f},
      // The break: pads and a slow bell; the bass comes back only for the last two bars.
      {{At(0, 4, kFmaj7, kF), At(4, 4, kEm7, kE), At(8, 4, kDm7, kD), At(12, 4, kGsus, kG)},
       {},
       Tune({{0, 76, 1.f}, {2, 72, 0.8f}, {4, 71, 0.9f}, {8, 69, 0.9f}, {10, 72, 0.8f}, {12, 74, 1.f}, {15, 71, 0.7f}}, 1.5f),
       Bass::LateAndSoft, Beat::None, 0.07f},
      // The turn: syncopated tune and bass, two chords a bar at the end, back to the top on G.
      {{At(0, 4, kDm7, kD), At(4, 4, kG6, kG), At(8, 2, kEm7, kE), At(10, 2, kAm7, kA), At(12, 2, kFmaj7, kF),
        At(14, 2, kG7, kG)},
       Tune({{0, 74, 1.f}, {1.5f, 77, 0.8f}, {2.5f, 76, 0.8f}, {3.5f, 72, 0.7f},
             {4, 71, 0.9f}, {5.5f, 74, 0.8f}, {6.5f, 79, 0.9f}, {7.5f, 77, 0.7f},
             {8, 76, 1.f}, {9.5f, 79, 0.8f}, {10, 76, 0.9f}, {11, 72, 0.8f}, {11.5f, 69, 0.7f},
             {12, 72, 0.9f}, {13.5f, 76, 0.8f}, {14, 74, 0.9f}, {15, 71, 0.8f}, {15.5f, 74, 0.7f}}),
       {}, Bass::Syncopated, Beat::Offbeat, 0.12f},
  };
}

/// A soft sustained chord of three close voices that shimmer against each other.
void AddPad(Synth& tape, const Chord& c, float gain, float start) {
  Synth::Tone pad;
  pad.wave = Wave::Triangle;
  pad.envelope = {0.9f, 1.2f, 0.75f, 1.0f};
  pad.vibratoHz = 4.3f;
  pad.vibratoCents = 5;
  pad.chordSpreadCents = 4;
  pad.gain = gain;
  std::vector<Note> notes;
  for (int midi : c.pad) notes.push_back({c.beat, c.beats - 0.2f, midi, 1.f});
  tape.AddNotes(pad, notes, kBpm, start);
}

/// A round bass on each chord's root, in the section's style.
void AddBass(Synth& tape, const Section& s, float start) {
  Synth::Tone bass;
  bass.wave = Wave::Triangle;
  bass.envelope = {0.02f, 0.9f, 0.45f, 0.35f};
  bass.gain = 0.3f;
  std::vector<Note> notes;
  for (const Chord& c : s.chords) {
    const float b = c.beat;
    const int r = c.root;
    switch (s.bass) {
      case Bass::LateAndSoft:  // the break: long soft roots in its last two bars only
        if (b >= 8) notes.push_back({b, 3.6f, r, 0.6f});
        break;
      case Bass::Held:
        if (c.beats >= 4) {
          notes.push_back({b, 2.6f, r, 1.f});
          notes.push_back({b + 3, 0.8f, r + 7, 0.7f});
        } else {
          notes.push_back({b, 1.6f, r, 1.f});
        }
        break;
      case Bass::Driving:
        for (const auto& [at, len, step, vel] : std::initializer_list<std::tuple<float, float, int, float>>{
                 {0, 0.8f, 0, 0.85f}, {1, 0.4f, 0, 0.55f}, {1.5f, 0.4f, 7, 0.6f}, {2, 0.8f, 0, 0.75f}, {3, 0.4f, 12, 0.6f},
                 {3.5f, 0.4f, 7, 0.55f}})
          if (at < c.beats) notes.push_back({b + at, len, r + step, vel});
        break;
      case Bass::Syncopated:
        for (const auto& [at, len, step, vel] : std::initializer_list<std::tuple<float, float, int, float>>{
                 {0, 1.2f, 0, 0.85f}, {1.5f, 0.8f, 7, 0.6f}, {2.5f, 1.2f, 0, 0.75f}, {3.5f, 0.4f, 12, 0.5f}})
          if (at < c.beats) notes.push_back({b + at, len, r + step, vel});
        break;
    }
  }
  tape.AddNotes(bass, notes, kBpm, start);
}

/// Soft percussion: a shaker of short noise bursts and a round kick.
void AddBeat(Synth& tape, const Section& s, float start) {
  if (s.beat == Beat::None) return;
  Synth::Tone shaker;
  shaker.wave = Wave::Noise;
  shaker.seed = 101;
  shaker.duration = 0.01f;
  shaker.envelope = {0.004f, 0.05f, 0.f, 0.04f};
  shaker.lowPassHz = 7000;
  shaker.gain = 0.08f;
  // The kick's notes are D3 (147 Hz), gliding down to 59 Hz: a sequence sets each note's pitch
  // from its MIDI number and keeps the glide's ratio.
  constexpr int kKick = 50;
  Synth::Tone kick;
  kick.frequency = 150;
  kick.sweepTo = 60;
  kick.sweepTime = 0.07f;
  kick.duration = 0.02f;
  kick.envelope = {0.002f, 0.16f, 0.f, 0.1f};
  kick.gain = 0.15f;
  std::vector<Note> shakes, kicks;
  for (float bar = 0; bar < kBeatsPerSection; bar += 4) {
    for (float e = 0; e < 4; e += 0.5f) {
      const bool off = e != static_cast<float>(static_cast<int>(e));
      if (s.beat == Beat::Offbeat && !off) continue;
      shakes.push_back({bar + e, 0.05f, 60, off ? 1.f : 0.55f});  // noise: the pitch is unused
    }
    if (s.beat == Beat::ShakerAndKick) {
      kicks.push_back({bar, 0.1f, kKick, 1.f});
      kicks.push_back({bar + 2, 0.1f, kKick, 0.8f});
    } else if (s.beat == Beat::Offbeat) {
      kicks.push_back({bar, 0.1f, kKick, 1.f});
      kicks.push_back({bar + 1.5f, 0.1f, kKick, 0.7f});
      kicks.push_back({bar + 2.5f, 0.1f, kKick, 0.8f});
    }
  }
  tape.AddNotes(shaker, shakes, kBpm, start);
  tape.AddNotes(kick, kicks, kBpm, start);
}

/// The plucked tune of a section, dry, onto `take` (silenced first), a tape of its own so that
/// its echo is copies of it.
void TakePluck(Synth& take, const Section& s) {
  Synth::Tone pluck;
  pluck.wave = Wave::Square;
  pluck.envelope = {0.004f, 0.5f, 0.f, 0.3f};
  pluck.lowPassHz = 3200;
  pluck.lowPassEndHz = 500;
  pluck.gain = 0.15f;
  take.Gain(0);
  take.AddNotes(pluck, s.pluck, kBpm);
}

/// The take and its echo: copies a dotted eighth apart (between the tune's own notes), the first
/// at 0.35 times the tune and each later one 0.32 times the one before, down to -54 dB. On the
/// looping piece the echoes of the last notes run on over the top.
void MixPluckWithEcho(Synth& tape, const Synth& take, float start) {
  const float delay = 0.75f * kSecondsPerBeat;
  tape.Mix(take, 1, start);
  for (float level = 0.35f, at = start + delay; level >= 0.002f; level *= 0.32f, at += delay) tape.Mix(take, level, at);
}

/// The break's slow bell: a sine with a quieter, shorter partial an octave and a fifth above.
void AddBell(Synth& tape, const Section& s, float start) {
  Synth::Tone bell;
  bell.wave = Wave::Sine;
  bell.envelope = {0.01f, 2.4f, 0.f, 1.2f};
  bell.gain = 0.2f;
  tape.AddNotes(bell, s.bell, kBpm, start);
  Synth::Tone partial = bell;
  partial.detuneCents = 1902;
  partial.envelope = {0.005f, 0.8f, 0.f, 0.5f};
  partial.gain = 0.05f;
  tape.AddNotes(partial, s.bell, kBpm, start);
}

}  // namespace

std::shared_ptr<AudioClip> Clips::MakeBgm() {
  const std::vector<Section> sections = Sections();
  const float sectionSeconds = kBeatsPerSection * kSecondsPerBeat;
  // Steps of about a millisecond each, so that the audio system can spread them over frames.
  std::vector<Synth::Step> steps;
  // The plucked tunes are taken one section at a time on one tape, long enough for the last
  // note's release; it is laid out in the first step and let go after the last take.
  auto take = std::make_shared<Synth>(0.f);
  steps.push_back([take, sectionSeconds](Synth&) { *take = Synth(sectionSeconds + 1); });
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section s = sections[i];
    const float start = sectionSeconds * static_cast<float>(i);
    for (const Chord& c : s.chords) steps.push_back([c, gain = s.padGain, start](Synth& t) { AddPad(t, c, gain, start); });
    steps.push_back([s, start](Synth& t) { AddBass(t, s, start); });
    steps.push_back([s, start](Synth& t) { AddBeat(t, s, start); });
    if (!s.pluck.empty()) {
      steps.push_back([s, take](Synth&) { TakePluck(*take, s); });
      steps.push_back([take, start](Synth& t) { MixPluckWithEcho(t, *take, start); });
    }
    if (!s.bell.empty()) steps.push_back([s, start](Synth& t) { AddBell(t, s, start); });
  }
  steps.push_back([take](Synth&) { *take = Synth(0); });
  // Every voice is zero-mean (triangles, sines, a square of even duty, noise), so no DC filter.
  // Levelled to a peak of -12 dBFS in two passes over the tape: played at 0.6 it sits about
  // 8 dB under a landing and 12 dB under a merge, so the effects stand out clearly above it.
  constexpr float kPeak = 0.25f;
  auto peak = std::make_shared<float>(0.f);
  steps.push_back([peak](Synth& t) { *peak = t.Peak(); });
  steps.push_back([peak](Synth& t) {
    if (*peak > 0) t.Gain(kPeak / *peak);
  });
  return Synth::MakeInSteps(clip_names::kMusic, sectionSeconds * static_cast<float>(sections.size()), true, std::move(steps));
}

}  // namespace orb
