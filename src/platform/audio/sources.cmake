target_sources(orb_platform PRIVATE
  platform/audio/AudioClip.cpp
  platform/audio/AudioSource.cpp
  platform/audio/AudioSystem.cpp
  platform/audio/MixLimiter.cpp
  platform/audio/Synth.cpp
  platform/audio/Wav.cpp
  platform/audio/internal/MixerDevice.cpp
  platform/audio/internal/WebSoundOutput.cpp
)
# The oscillators compare and select per sample; without this GCC keeps the compares as branches
# (they might raise floating-point exceptions, which we never read) and the loops stay scalar.
set_source_files_properties(platform/audio/Synth.cpp PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
