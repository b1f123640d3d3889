#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace orb {

static_assert(Synth::kSampleRate == AudioClip::kSampleRate, "tapes become clips sample for sample");

namespace {

constexpr double kTwoPi = 6.283185307179586;
/// sin(2 pi (x + 1/2)) for x in [-1/2, 1/2): folded onto a quarter period and the odd series to
/// degree 11 (error below 6e-8, never past full scale), written without branches so that blocks vectorise.
inline float SinCentered(float x) {
  const float h = 0.5f - static_cast<float>(x < 0);              // the nearer half turn, +-0.5
  x += static_cast<float>(std::fabs(x) > 0.25f) * (h - x - x);    // sin(pi - a) = sin(a)
  const float y = static_cast<float>(kTwoPi) * x;
  const float y2 = y * y;
  const float s =
      y * (1.f + y2 * (-1.f / 6 + y2 * (1.f / 120 + y2 * (-1.f / 5040 + y2 * (1.f / 362880 + y2 * (-1.f / 39916800))))));
  return -s;  // sin(a + pi) = -sin(a)
}

/// sin(2 pi p) for a phase p in [0, 1).
inline float SinTurn(float p) { return SinCentered(p - 0.5f); }

// Oscillator phases are unsigned 32-bit fractions of a turn: they wrap for free, and a block's
// phases come from its start by integer steps, without float-to-int conversions.
constexpr double kTurn = 4294967296.0;  // 2^32
constexpr float kInvTurn = static_cast<float>(1.0 / kTurn);

/// The phase as a signed offset from half a turn, in turns: [-1/2, 1/2).
inline float Centered(std::uint32_t phase) {
  return static_cast<float>(static_cast<std::int32_t>(phase - 0x80000000u)) * kInvTurn;
}

/// The band-limited step correction around a discontinuity at phase 0, for increment `dt`
/// (`invDt` its inverse), without branches.
inline float PolyBlep(float t, float dt, float invDt) {
  // Both sides are computed and weighted by their condition, so the loop has no branch.
  const float a = t * invDt;
  const float b = (t - 1.f) * invDt;
  const float rising = a + a - a * a - 1.f;
  const float falling = b * b + b + b + 1.f;
  return rising * static_cast<float>(t < dt) + falling * static_cast<float>(t > 1.f - dt);
}

/// Coefficient of a one-pole low-pass with the given cutoff.
inline float OnePole(float cutoffHz) {
  if (cutoffHz <= 0) return 1.f;
  float c = std::min(cutoffHz, 0.45f * Synth::kSampleRate);
  return static_cast<float>(1.0 - std::exp(-kTwoPi * c / Synth::kSampleRate));
}

/// A one-pole low-pass y[i] = keep * y[i-1] + a * x[i] run in place over `n` samples, state in
/// `y`. Four samples share one step of the dependency chain (the others come from it in
/// parallel), so the filter costs a few operations per sample instead of a chain's latency.
inline void OnePoleRun(float* x, int n, float a, float keep, float& y) {
  const float k2 = keep * keep, k3 = k2 * keep, k4 = k3 * keep;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const float u0 = a * x[i], u1 = a * x[i + 1], u2 = a * x[i + 2], u3 = a * x[i + 3];
    const float y0 = keep * y + u0;
    const float y1 = k2 * y + (keep * u0 + u1);
    const float y2 = k3 * y + (k2 * u0 + keep * u1 + u2);
    const float y3 = k4 * y + (k3 * u0 + k2 * u1 + keep * u2 + u3);
    x[i] = y0;
    x[i + 1] = y1;
    x[i + 2] = y2;
    x[i + 3] = y3;
    y = y3;
  }
  for (; i < n; ++i) x[i] = y = keep * y + a * x[i];
}

inline int Samples(float seconds) { return static_cast<int>(std::lround(std::max(0.f, seconds) * Synth::kSampleRate)); }

/// One voice of a rendered chord: its pitch and loudness.
struct Voice {
  double frequency = 0;
  float gain = 1;
};

/// Spread pattern of chord voices, in units of the tone's spread: first voice in tune.
constexpr float kSpread[8] = {0.f, 1.f, -0.8f, 0.55f, -0.35f, 0.9f, -0.65f, 0.25f};

/// Renders a chord of `count` voices (at least 1) that share `tone`'s envelope, glide and
/// filter into `tape` from `start`; returns the number of samples written. `W` fixes the oscillator, so the loops have no switch.
/// Envelope, pitch and cutoff move at a control rate of one step per block; per-sample work is
/// only the oscillators, the filter (once, on the voices' sum) and a linear envelope ramp.
template <Synth::Wave W>
int RenderChord(const Synth::Tone& tone, const Voice* voices, int count, std::vector<float>& tape,
                 std::size_t start, bool loop) {
  const std::size_t size = tape.size();
  if (size == 0 || count <= 0 || (!loop && start >= size)) return 0;
  const double rate = Synth::kSampleRate;
  constexpr int kMaxBlock = 128;
  constexpr int kMaxVoices = 8;
  // Control rate: 0.7 ms steps while the pitch glides or the cutoff moves, so a fast sweep
  // stays smooth; 2.9 ms otherwise, which is fine for envelopes and vibrato.
  const bool moving = (tone.sweepTo > 0 && tone.sweepTime > 0) || (tone.lowPassHz > 0 && tone.lowPassEndHz > 0);
  const int kBlock = moving ? 32 : kMaxBlock;
  count = std::min(count, kMaxVoices);

  const Synth::Envelope& e = tone.envelope;
  const int attackN = std::max(Samples(e.attack), 44);
  const int gateN = std::max(Samples(tone.duration), 1);
  const int releaseN = std::max(Samples(e.release), 44);
  int total = gateN + releaseN;
  if (!loop) total = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(total), size - start));
  const double sustain = std::clamp(e.sustain, 0.f, 1.f);
  // Decay and release fall by -60 dB over their time.
  const double decayK = std::exp(std::log(0.001) / std::max(Samples(e.decay), 44));
  const double releaseK = std::exp(std::log(0.001) / releaseN);
  const double decayBlockK = std::pow(decayK, kBlock), releaseBlockK = std::pow(releaseK, kBlock);
  // k^n, with the full block's power computed once.
  auto power = [kBlock](double k, double blockK, int n) { return n == kBlock ? blockK : std::pow(k, n); };

  int sweepN = 0;
  double sweepRatio = 1, sweepBlockRatio = 1;  // per sample and per block
  if (tone.sweepTo > 0 && tone.frequency > 0 && tone.sweepTime > 0) {
    sweepN = std::max(Samples(tone.sweepTime), 1);
    sweepRatio = std::pow(static_cast<double>(tone.sweepTo) / tone.frequency, 1.0 / sweepN);
    sweepBlockRatio = std::pow(sweepRatio, kBlock);
  }
  double glide = 1;  // the sweep's factor so far
  const double vibDepth = tone.vibratoCents * std::log(2.0) / 1200.0;
  const float pw = std::clamp(tone.pulseWidth, 0.05f, 0.95f);

  // Per voice: pitch with its detune, oscillator phase, and a vibrato of its own rate and
  // starting phase, so the voices of a chord drift against each other.
  double freq[kMaxVoices], vibPhase[kMaxVoices], vibInc[kMaxVoices];
  std::uint32_t phase[kMaxVoices];
  for (int v = 0; v < count; ++v) {
    const double cents = tone.detuneCents + tone.chordSpreadCents * kSpread[v];
    freq[v] = voices[v].frequency * std::pow(2.0, cents / 1200.0);
    phase[v] = 0;
    vibPhase[v] = 0.37 * v - std::floor(0.37 * v);
    vibInc[v] = tone.vibratoHz * (1.0 + 0.07 * v) / rate;
  }

  const bool filtered = tone.lowPassHz > 0;
  double cutoff = tone.lowPassHz;
  double cutoffRatio = 1, cutoffBlockRatio = 1;  // per sample and per block
  if (filtered && tone.lowPassEndHz > 0) {
    cutoffRatio = std::pow(double(tone.lowPassEndHz) / tone.lowPassHz, 1.0 / total);
    cutoffBlockRatio = std::pow(cutoffRatio, kBlock);
  }

  float y1 = 0, y2 = 0;
  double env = 0;
  std::uint32_t noise = tone.seed ? tone.seed : 1u;
  std::size_t pos = start % size;
  float block[kMaxBlock] = {};  // finite from the start: the first voice scales the old block by 0
  int rendered = 0;

  for (int i = 0; i < total;) {
    // A block ends early at the envelope's corners so every block is one straight ramp.
    int n = std::min(kBlock, total - i);
    if (i < attackN && i < gateN)
      n = std::min(n, std::min(attackN, gateN) - i);
    else if (i < gateN)
      n = std::min(n, gateN - i);

    double envEnd;
    if (i < attackN && i < gateN)
      envEnd = double(i + n) / attackN;
    else if (i < gateN)
      envEnd = sustain + (env - sustain) * power(decayK, decayBlockK, n);
    else
      envEnd = env * power(releaseK, releaseBlockK, n);
    // A pluck that has died away (-60 dB) stops rendering.
    if (i >= attackN && envEnd < 1e-3 && (i >= gateN || sustain < 1e-3)) break;

    double blockGlide = glide;
    if (i < sweepN) {
      glide *= power(sweepRatio, sweepBlockRatio, std::min(n, sweepN - i));
      blockGlide = 0.5 * (blockGlide + glide);
    }

    // The oscillators: each sample's phase comes from the block's start, so samples do not wait
    // on each other and the loops vectorise.
    if constexpr (W == Synth::Wave::Noise) {
      for (int k = 0; k < n; ++k) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        block[k] = static_cast<float>(static_cast<std::int32_t>(noise)) * (1.f / 2147483648.f) * voices[0].gain;
      }
    } else {
      for (int v = 0; v < count; ++v) {
        double f = freq[v] * blockGlide;
        if (vibDepth != 0) {
          f *= 1.0 + vibDepth * SinTurn(static_cast<float>(vibPhase[v]));
          vibPhase[v] += vibInc[v] * n;
          vibPhase[v] -= std::floor(vibPhase[v]);
        }
        const double incD = std::min(f / rate, 0.49);
        const std::uint32_t step = static_cast<std::uint32_t>(std::llround(incD * kTurn));
        const float inc = static_cast<float>(incD), invInc = 1.f / inc;
        const std::uint32_t p0 = phase[v];
        const float g = voices[v].gain;
        const float first = v == 0 ? 0.f : 1.f;  // the first voice overwrites the block
        for (int k = 0; k < n; ++k) {
          const std::uint32_t ph = p0 + static_cast<std::uint32_t>(k) * step;
          float x;
          if constexpr (W == Synth::Wave::Sine) {
            x = SinCentered(Centered(ph));
          } else if constexpr (W == Synth::Wave::Triangle) {
            x = 1.f - 4.f * std::fabs(Centered(ph + 0x40000000u));  // starts at 0, rising
          } else {
            const float p = static_cast<float>(ph >> 8) * (1.f / 16777216.f);  // [0, 1)
            const float down = p - pw + static_cast<float>(p < pw);  // phase since the falling edge
            x = 2.f * static_cast<float>(p < pw) - 1.f + PolyBlep(p, inc, invInc) - PolyBlep(down, inc, invInc);
          }
          block[k] = first * block[k] + g * x;
        }
        phase[v] = p0 + static_cast<std::uint32_t>(n) * step;
      }
    }

    if (filtered) {
      const float a = OnePole(static_cast<float>(cutoff)), keep = 1.f - a;
      cutoff *= power(cutoffRatio, cutoffBlockRatio, n);
      OnePoleRun(block, n, a, keep, y1);
      OnePoleRun(block, n, a, keep, y2);
    }

    // Envelope ramp and gain, added onto the tape in at most two straight runs.
    const float level = static_cast<float>(env) * tone.gain;
    const float step = static_cast<float>((envEnd - env) / n) * tone.gain;
    env = envEnd;
    int k = 0;
    while (k < n) {
      const int run = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n - k), size - pos));
      float* out = tape.data() + pos;
      for (int r = 0; r < run; ++r) out[r] += block[k + r] * (level + step * static_cast<float>(k + r));
      k += run;
      pos += static_cast<std::size_t>(run);
      if (pos == size) pos = 0;  // only a looping tape gets here with samples left
    }
    i += n;
    rendered = i;
  }
  return rendered;
}

int Render(const Synth::Tone& tone, const Voice* voices, int count, std::vector<float>& tape, std::size_t start,
           bool loop) {
  switch (tone.wave) {
    case Synth::Wave::Sine: return RenderChord<Synth::Wave::Sine>(tone, voices, count, tape, start, loop);
    case Synth::Wave::Triangle: return RenderChord<Synth::Wave::Triangle>(tone, voices, count, tape, start, loop);
    case Synth::Wave::Square: return RenderChord<Synth::Wave::Square>(tone, voices, count, tape, start, loop);
    case Synth::Wave::Noise: return RenderChord<Synth::Wave::Noise>(tone, voices, 1, tape, start, loop);
  }
  return 0;
}

}  // namespace

Synth::Synth(float seconds, bool loop) : tape_(static_cast<std::size_t>(Samples(seconds)), 0.f), loop_(loop) {}

float Synth::MidiToHz(int midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0)); }

void Synth::AddTone(const Tone& tone, float startSeconds) {
  const Voice voice{tone.frequency, 1.f};
  Render(tone, &voice, 1, tape_, static_cast<std::size_t>(Samples(startSeconds)), loop_);
}

void Synth::AddNotes(const Tone& tone, const std::vector<Note>& notes, float bpm, float startSeconds) {
  if (bpm <= 0) return;
  const float beatSeconds = 60.f / bpm;
  std::vector<bool> done(notes.size(), false);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (done[i]) continue;
    const Note& n = notes[i];
    // Later notes that start together with this one and last as long join it as a chord.
    Voice voices[8];
    int count = 0;
    for (std::size_t j = i; j < notes.size() && count < 8; ++j) {
      const Note& m = notes[j];
      if (done[j] || m.beat != n.beat || m.beats != n.beats || (j != i && tone.wave == Wave::Noise)) continue;
      done[j] = true;
      voices[count++] = {MidiToHz(m.midi), m.velocity};
    }
    Tone t = tone;
    t.frequency = static_cast<float>(voices[0].frequency);
    if (tone.sweepTo > 0 && tone.frequency > 0) t.sweepTo = tone.sweepTo * t.frequency / tone.frequency;
    t.duration = n.beats * beatSeconds;
    t.seed = tone.seed + static_cast<std::uint32_t>(i) * 7919u;
    const std::size_t start = static_cast<std::size_t>(Samples(startSeconds + n.beat * beatSeconds));

    // A single note that comes back later with the same pitch and length sounds the same each
    // time (only its velocity differs), so it is rendered once and mixed in at every start.
    bool repeats = false;
    if (count == 1 && tone.wave != Wave::Noise)
      for (std::size_t j = i + 1; j < notes.size() && !repeats; ++j)
        repeats = !done[j] && notes[j].midi == n.midi && notes[j].beats == n.beats;
    if (!repeats) {
      Render(t, voices, count, tape_, start, loop_);
      continue;
    }
    const Voice unit{voices[0].frequency, 1.f};
    Synth once(t.duration + t.envelope.release + 0.01f);
    once.tape_.resize(static_cast<std::size_t>(Render(t, &unit, 1, once.tape_, 0, false)));
    Mix(once, n.velocity, startSeconds + n.beat * beatSeconds);
    for (std::size_t j = i + 1; j < notes.size(); ++j) {
      const Note& m = notes[j];
      if (done[j] || m.midi != n.midi || m.beats != n.beats) continue;
      bool alone = true;  // a repeat that is part of a chord is rendered with its chord
      for (std::size_t c = 0; c < notes.size() && alone; ++c)
        alone = c == j || notes[c].beat != m.beat || notes[c].beats != m.beats;
      if (!alone) continue;
      done[j] = true;
      Mix(once, m.velocity, startSeconds + m.beat * beatSeconds);
    }
  }
}

void Synth::Mix(const Synth& other, float gain, float startSeconds) {
  const std::size_t size = tape_.size();
  if (size == 0) return;
  std::size_t pos = static_cast<std::size_t>(Samples(startSeconds));
  if (loop_) pos %= size;
  std::size_t from = 0;
  while (from < other.tape_.size() && pos < size) {
    const std::size_t run = std::min(other.tape_.size() - from, size - pos);
    float* out = tape_.data() + pos;
    const float* in = other.tape_.data() + from;
    for (std::size_t r = 0; r < run; ++r) out[r] += in[r] * gain;
    from += run;
    pos += run;
    if (pos == size && loop_) pos = 0;
  }
}

template <class SampleFn>
void Synth::RunAround(float settleSeconds, SampleFn step) {
  const std::size_t n = tape_.size();
  if (loop_ && n > 0) {
    // Warm up on the samples that lead into the start, around the loop as often as needed.
    const std::size_t settle = static_cast<std::size_t>(Samples(settleSeconds));
    std::size_t i = (n - settle % n) % n;
    for (std::size_t t = 0; t < settle; ++t) {
      step(tape_[i]);
      if (++i == n) i = 0;
    }
  }
  for (float& v : tape_) v = step(v);
}

namespace {
/// Time for a one-pole filter of this cutoff to forget its start: 12 time constants (-100 dB).
float SettleSeconds(float cutoffHz) { return 12.f / (static_cast<float>(kTwoPi) * std::max(cutoffHz, 1.f)); }
}  // namespace

void Synth::LowPass(float cutoffHz) {
  const float a = OnePole(cutoffHz);
  float y1 = 0, y2 = 0;
  RunAround(2 * SettleSeconds(cutoffHz), [&](float x) {
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    return y2;
  });
}

void Synth::HighPass(float cutoffHz) {
  if (cutoffHz <= 0) return;
  const float k = static_cast<float>(std::exp(-kTwoPi * cutoffHz / kSampleRate));
  float y = 0, prev = 0;
  RunAround(SettleSeconds(cutoffHz), [&](float x) {
    y = k * (y + x - prev);
    prev = x;
    return y;
  });
}

void Synth::Echo(float delaySeconds, float feedback, float wet) {
  const std::size_t n = tape_.size();
  const std::size_t d = static_cast<std::size_t>(Samples(delaySeconds));
  if (n == 0 || d == 0 || (loop_ && d >= n)) return;
  feedback = std::clamp(feedback, 0.f, 0.95f);
  // echoes[i] = dry[i - d] + feedback * echoes[i - d]; around a loop's seam the second lap
  // picks up what the end of the first left in the line.
  std::vector<float> echoes(n, 0.f);
  if (!loop_) {
    for (std::size_t i = d; i < n; ++i) echoes[i] = tape_[i - d] + feedback * echoes[i - d];
  } else {
    // Around a loop the line holds what earlier laps left. Start early enough that the echoes
    // from before the start have faded below -100 dB, and run around until the last index;
    // positions not written yet read as silence.
    const double fade = feedback > 0 ? std::log(1e-5) / std::log(double(feedback)) : 1;
    const std::size_t settle = d * static_cast<std::size_t>(std::ceil(fade) + 1);
    std::size_t i = (n - settle % n) % n;
    std::size_t j = (i + n - d) % n;
    for (std::size_t t = 0; t < settle + n; ++t) {
      echoes[i] = tape_[j] + feedback * echoes[j];
      if (++i == n) i = 0;
      if (++j == n) j = 0;
    }
  }
  for (std::size_t i = 0; i < n; ++i) tape_[i] += wet * echoes[i];
}

void Synth::Gain(float factor) {
  for (float& v : tape_) v *= factor;
}

void Synth::Normalize(float peak) {
  float p = Peak();
  if (p > 0) Gain(peak / p);
}

void Synth::FadeOut(float seconds) {
  const std::size_t n = std::min(tape_.size(), static_cast<std::size_t>(Samples(seconds)));
  if (n == 0) return;
  const std::size_t from = tape_.size() - n;
  for (std::size_t i = 0; i < n; ++i) tape_[from + i] *= static_cast<float>(n - 1 - i) / static_cast<float>(n);
}

float Synth::Peak() const {
  // Four running maxima, so that the comparisons do not wait on each other.
  float p[4] = {0, 0, 0, 0};
  const std::size_t n = tape_.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) p[k] = std::max(p[k], std::fabs(tape_[i + k]));
  for (; i < n; ++i) p[0] = std::max(p[0], std::fabs(tape_[i]));
  return std::max(std::max(p[0], p[1]), std::max(p[2], p[3]));
}

float Synth::Rms() const {
  if (tape_.empty()) return 0;
  double sum = 0;
  for (float v : tape_) sum += double(v) * v;
  return static_cast<float>(std::sqrt(sum / tape_.size()));
}

float Synth::Mean() const {
  if (tape_.empty()) return 0;
  double sum = 0;
  for (float v : tape_) sum += v;
  return static_cast<float>(sum / tape_.size());
}

std::shared_ptr<AudioClip> Synth::ToClip(std::string name) && {
  for (float& v : tape_) v = std::clamp(v, -1.f, 1.f);
  return AudioClip::FromMono(std::move(name), std::move(tape_));
}

std::shared_ptr<AudioClip> Synth::MakeInSteps(std::string name, float seconds, bool loop, std::vector<Step> steps) {
  // Ten seconds a slice: 1.7 MB of tape or frames, about a millisecond of page faults.
  constexpr std::size_t kSlice = 10 * kSampleRate;
  struct Work {
    Synth tape;
    std::size_t frames;
    std::vector<Step> steps;
    std::size_t nextStep = 0;
  };
  const std::size_t frames = static_cast<std::size_t>(Samples(seconds));
  auto work = std::make_shared<Work>(Work{Synth(0, loop), frames, std::move(steps)});
  return AudioClip::MadeInSteps(std::move(name), frames, [work](std::vector<std::int16_t>& out) {
    std::vector<float>& tape = work->tape.tape_;
    if (tape.size() < work->frames) {
      if (tape.empty()) tape.reserve(work->frames);
      tape.resize(std::min(work->frames, tape.size() + kSlice), 0.f);
      return false;
    }
    if (work->nextStep < work->steps.size()) {
      work->steps[work->nextStep++](work->tape);
      return false;
    }
    if (out.empty()) out.reserve(2 * work->frames);
    const std::size_t from = out.size() / 2, to = std::min(work->frames, from + kSlice);
    out.resize(2 * to);
    for (std::size_t i = from; i < to; ++i) out[2 * i] = out[2 * i + 1] = AudioClip::ToPcm16(tape[i]);
    if (to < work->frames) return false;
    work->tape = Synth(0, false);  // the tape's memory goes back at once
    work->steps.clear();
    return true;
  });
}

}  // namespace orb
