#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orb {

class AudioClip;

/// A small deterministic synthesiser: tones and note sequences rendered onto a mono tape at
/// 44100 Hz, then filtered, echoed and mixed; the same calls always give the same samples.
class Synth {
 public:
  /// Samples per second of every tape.
  static constexpr int kSampleRate = 44100;

  /// Oscillator shapes. Square edges are band-limited (PolyBLEP) so high notes stay soft;
  /// noise is white noise from the tone's seed.
  enum class Wave { Sine, Triangle, Square, Noise };

  /// Amplitude envelope; times in seconds (at least 1 ms each), sustain a level from 0 to 1.
  /// The attack rises linearly; decay (towards the sustain level) and release fall
  /// exponentially, covering 60 dB in their time.
  struct Envelope {
    /// Seconds from silence to the peak.
    float attack = 0.005f;
    /// Seconds in which the level falls from the peak towards the sustain level.
    float decay = 0.1f;
    /// Level held, relative to the peak, until the note's held time ends.
    float sustain = 0.7f;
    /// Seconds in which the level falls to silence after the held time.
    float release = 0.1f;
  };

  /// One sound: oscillator, pitch, envelope and filter, all with defaults.
  struct Tone {
    /// The oscillator.
    Wave wave = Wave::Sine;
    /// Starting pitch in Hz.
    float frequency = 440;
    /// Pitch in Hz reached after `sweepTime` seconds by an exponential glide; 0 keeps the pitch.
    float sweepTo = 0;
    /// Seconds the glide takes.
    float sweepTime = 0.1f;
    /// Offset from `frequency` in cents (1/100 semitone), to thicken doubled voices.
    float detuneCents = 0;
    /// Vibrato rate in Hz.
    float vibratoHz = 5;
    /// Vibrato depth in cents; 0 is none.
    float vibratoCents = 0;
    /// Detune in cents by which the voices of a chord spread around their pitches (the first
    /// stays in tune); each voice also gets a slightly different vibrato rate, so chords shimmer.
    float chordSpreadCents = 0;
    /// Share of a square's period spent high, 0.05 to 0.95.
    float pulseWidth = 0.5f;
    /// Seconds the note is held before its release starts.
    float duration = 0.25f;
    /// The amplitude envelope.
    Envelope envelope;
    /// Peak amplitude; 1 is full scale.
    float gain = 0.5f;
    /// Cutoff in Hz of a two-pole low-pass at the start of the tone; 0 leaves it open.
    float lowPassHz = 0;
    /// Cutoff in Hz at the end of the release (exponential path from `lowPassHz`); 0 keeps it fixed.
    float lowPassEndHz = 0;
    /// Seed of the noise oscillator (0 reads as 1).
    std::uint32_t seed = 1;
  };

  /// A note of a sequence: start and length in beats, the pitch as a MIDI number (60 middle C,
  /// 69 the A of 440 Hz), and a velocity that scales the tone's gain.
  struct Note {
    /// Start, in beats from the sequence's start.
    float beat = 0;
    /// Held time in beats; the tone's release follows.
    float beats = 1;
    /// Pitch as a MIDI note number.
    int midi = 60;
    /// Loudness factor on the tone's gain.
    float velocity = 1;
  };

  /// A silent tape of `seconds`. On a looping tape sound written past the end continues at the
  /// start and filters run around the seam, so the tape repeats without a click.
  explicit Synth(float seconds, bool loop = false);

  /// Pitch in Hz of a MIDI note number.
  static float MidiToHz(int midi);

  /// Adds `tone` starting at `startSeconds` (negative values read as 0); it ends after its
  /// release or once a sustain-less sound has fallen by 60 dB. On a plain tape the part past
  /// the end is cut off.
  void AddTone(const Tone& tone, float startSeconds);
  /// Plays `notes` with `tone` at `bpm` beats per minute, from `startSeconds`: each note sets
  /// the pitch (a glide keeps its ratio), the held time and the gain. Notes that start together
  /// and last as long form a chord (up to 8 voices) rendered in one pass; noise notes never
  /// do, and their seeds follow the note index.
  void AddNotes(const Tone& tone, const std::vector<Note>& notes, float bpm, float startSeconds = 0);
  /// Adds another tape times `gain` from `startSeconds`, wrapping on a looping tape.
  void Mix(const Synth& other, float gain, float startSeconds = 0);

  /// Two-pole low-pass over the whole tape, cutoff in Hz.
  void LowPass(float cutoffHz);
  /// One-pole high-pass over the whole tape, cutoff in Hz; removes DC offset and rumble.
  void HighPass(float cutoffHz);
  /// Adds echoes `delaySeconds` apart, each `feedback` (below 1) times the one before, the
  /// first at `wet` times the dry sound. On a looping tape echoes wrap around, and a delay not
  /// shorter than the tape does nothing.
  void Echo(float delaySeconds, float feedback, float wet);
  /// Multiplies every sample.
  void Gain(float factor);
  /// Scales the tape so that its largest magnitude is `peak`; a silent tape stays silent.
  void Normalize(float peak);
  /// A linear fade to silence over the last `seconds`, so a one-shot ends on zero.
  void FadeOut(float seconds);

  /// Largest magnitude of any sample.
  float Peak() const;
  /// Root mean square of the tape.
  float Rms() const;
  /// Mean sample value (DC offset).
  float Mean() const;
  /// Length in seconds.
  float length() const { return static_cast<float>(tape_.size()) / kSampleRate; }
  /// Whether the tape wraps.
  bool looping() const { return loop_; }
  /// The samples; valid until the next call that changes the tape.
  const std::vector<float>& samples() const { return tape_; }
  /// A mono clip of the tape, clamped to [-1, 1]; the samples move into the clip, so the call
  /// is made on a tape that is done with: `std::move(tape).ToClip("name")`.
  std::shared_ptr<AudioClip> ToClip(std::string name) &&;

  /// A piece of work on a tape: one voice of one passage, a filter, the final levelling.
  using Step = std::function<void(Synth&)>;
  /// A clip of a tape of `seconds` (looping or not) once `steps` have run on it in order: the
  /// tape's samples as ToClip would give them, as 16-bit stereo frames. It is made a piece per
  /// making call (AudioClip::MadeInSteps): the silent tape is laid out a slice at a time, then
  /// one step runs per call, then the samples are converted a slice at a time, so that no call
  /// touches more than a few megabytes of fresh memory. Keep each step to about a millisecond.
  static std::shared_ptr<AudioClip> MakeInSteps(std::string name, float seconds, bool loop, std::vector<Step> steps);

 private:
  /// Runs `step` over every sample in order. On a looping tape the `settleSeconds` that lead
  /// into the start (around the loop as often as needed) run first to warm the filter's state
  /// up, so the seam sees the state the tape's end leaves.
  template <class SampleFn>
  void RunAround(float settleSeconds, SampleFn step);

  std::vector<float> tape_;
  bool loop_ = false;
};

}  // namespace orb
