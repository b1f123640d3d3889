// A short sound made by the platform's synthesiser and played by an audio source. What it
// shows: a tone with an envelope and a pitch glide rendered onto a tape, the tape as a clip, and
// a source that plays it for as long as the clip lasts (on the dummy device when there is no
// sound card: SDL_AUDIODRIVER=dummy).
//   build/examples/sound
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

int main() {
  // Half a second: a triangle wave gliding from A5 down to A4, quick to start, fading out.
  orb::Synth tape(0.5f);
  orb::Synth::Tone drop;
  drop.wave = orb::Synth::Wave::Triangle;
  drop.frequency = 880;
  drop.sweepTo = 440;
  drop.sweepTime = 0.3f;
  drop.duration = 0.2f;
  drop.envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.25f};
  tape.AddTone(drop, 0);
  std::shared_ptr<orb::AudioClip> clip = std::move(tape).ToClip("drop");
  std::printf("clip '%s': %.2f s, %zu frames\n", clip->name().c_str(), clip->length(), clip->frameCount());

  orb::Engine engine;
  orb::AudioSource& source = engine.CreateObject("speaker").AddComponent<orb::AudioSource>();
  source.SetClip(clip);
  source.SetVolume(0.8f);
  source.Play();
  int frames = 0;
  // Frames at the pace of a 60 Hz screen: a device plays in real time.
  while (source.isPlaying() && frames < 120) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    engine.Frame(1.f / 60);
    ++frames;
  }
  std::printf("played for %d frames (about %.2f s)\n", frames, frames / 60.0);
  return frames < 120 ? 0 : 1;
}
