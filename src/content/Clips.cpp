/*
 * Builds the short effects by layering tones on a Synth tape, then filtering, levelling and fading
 * the mix before it becomes a named clip. The names come from clip_names, so whoever plays a clip
 * must ask for it by the same constant. MakeGameClips gathers the effects and the music into one
 * table, and GameClips keeps a single copy of that table for the whole run.
 */
#include "content/Clips.h"

#include <utility>

#include "platform/audio/Synth.h"
#include "services/ClipNames.h"

namespace orb {

using Wave = Synth::Wave;

std::shared_ptr<AudioClip> Clips::MakeButtonClick() {
  Synth tape(0.06f);
  Synth::Tone pop;
  pop.frequency = 1400;
  pop.sweepTo = 650;
  pop.sweepTime = 0.03f;
  pop.duration = 0.01f;
  pop.envelope = {0.001f, 0.02f, 0.f, 0.035f};
  pop.gain = 0.6f;
  tape.AddTone(pop, 0);
  Synth::Tone tick;
  tick.wave = Wave::Noise;
  // A fixed seed keeps the noise identical on every run.
  tick.seed = 11;
  tick.duration = 0.004f;
  tick.envelope = {0.001f, 0.006f, 0.f, 0.006f};
  tick.lowPassHz = 2500;
  tick.gain = 0.18f;
  tape.AddTone(tick, 0);
  tape.HighPass(90);
  // Levelled after the filter, which changes the peak, and faded last so that the clip ends
  // without a click.
  tape.Normalize(0.45f);
  tape.FadeOut(0.012f);
  return std::move(tape).ToClip(clip_names::kButtonClick);
}

std::shared_ptr<AudioClip> Clips::MakeFruitDown() {
  Synth tape(0.15f);
  // A phone's speaker gives little below about 300 Hz, so the thud is carried by a round knock
  // in the low mids whose pitch drops like the body's; the low body stays underneath for
  // speakers that can play it.
  Synth::Tone body;
  body.frequency = 150;
  body.sweepTo = 70;
  body.sweepTime = 0.08f;
  body.duration = 0.02f;
  body.envelope = {0.002f, 0.08f, 0.f, 0.06f};
  body.gain = 0.35f;
  tape.AddTone(body, 0);
  Synth::Tone knock;
  knock.wave = Wave::Triangle;
  knock.frequency = 520;
  knock.sweepTo = 260;
  knock.sweepTime = 0.05f;
  knock.duration = 0.01f;
  knock.envelope = {0.002f, 0.12f, 0.f, 0.09f};
  knock.lowPassHz = 1400;
  knock.lowPassEndHz = 500;
  knock.gain = 0.55f;
  tape.AddTone(knock, 0);
  Synth::Tone overtone = knock;  // a drum-like second mode, a little above 1.5 times the knock
  overtone.wave = Wave::Sine;
  // Both ends of the sweep keep the ratio to the knock: 830/520 and 415/260 are each about 1.6.
  // The sweep time comes with the copy, so the two fall together.
  overtone.frequency = 830;
  overtone.sweepTo = 415;
  overtone.envelope = {0.002f, 0.04f, 0.f, 0.035f};
  // Clears the cutoffs copied from the knock, which would otherwise dull this higher tone.
  overtone.lowPassHz = 0;
  overtone.lowPassEndHz = 0;
  overtone.gain = 0.2f;
  tape.AddTone(overtone, 0);
  Synth::Tone thump;
  thump.wave = Wave::Noise;
  thump.seed = 23;
  thump.duration = 0.008f;
  thump.envelope = {0.001f, 0.025f, 0.f, 0.025f};
  thump.lowPassHz = 1300;
  thump.lowPassEndHz = 350;
  thump.gain = 0.3f;
  tape.AddTone(thump, 0);
  tape.HighPass(35);
  tape.Normalize(0.5f);
  tape.FadeOut(0.02f);
  return std::move(tape).ToClip(clip_names::kItemLands);
}

std::shared_ptr<AudioClip> Clips::MakeFruitCombine() {
  Synth tape(0.3f);
  Synth::Tone bloop;
  bloop.frequency = 420;
  bloop.sweepTo = 900;
  bloop.sweepTime = 0.07f;
  bloop.duration = 0.05f;
  bloop.envelope = {0.003f, 0.12f, 0.f, 0.08f};
  bloop.gain = 0.5f;
  tape.AddTone(bloop, 0);
  // A rising major arpeggio (G5, C6, E6) as a little bell.
  Synth::Tone bell;
  bell.wave = Wave::Triangle;
  bell.duration = 0.02f;
  bell.envelope = {0.002f, 0.24f, 0.f, 0.12f};
  bell.lowPassHz = 6000;
  bell.gain = 0.3f;
  const int chime[3] = {79, 84, 88};
  for (int i = 0; i < 3; ++i) {
    Synth::Tone t = bell;
    t.frequency = Synth::MidiToHz(chime[i]);
    // Each note is softer and later than the last: gains 0.3, 0.255, 0.21 at 0.04, 0.09 and 0.14
    // s.
    t.gain = bell.gain * (1.f - 0.15f * i);
    tape.AddTone(t, 0.04f + 0.05f * i);
  }
  tape.HighPass(60);
  tape.Normalize(0.55f);
  tape.FadeOut(0.03f);
  return std::move(tape).ToClip(clip_names::kItemsMerge);
}

std::vector<NamedClip> Clips::MakeGameClips() {
  std::vector<NamedClip> clips;
  // The braced list is evaluated left to right, which fixes the table's order.
  for (auto clip : {MakeBgm(), MakeButtonClick(), MakeFruitDown(), MakeFruitCombine()})
    clips.push_back({clip->name(), clip});
  return clips;
}

const std::vector<NamedClip>& Clips::GameClips() {
  // Built on the first call; the returned reference stays valid until the program exits.
  static const std::vector<NamedClip> clips = MakeGameClips();
  return clips;
}

}  // namespace orb
