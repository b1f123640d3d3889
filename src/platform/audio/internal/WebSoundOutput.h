#pragma once

namespace orb::audio {

/// The page's way out for the mixer's samples. SDL plays a page's sound through a script
/// processor, whose callback runs on the main thread and starves behind any frame longer than
/// its buffer. Called before the device opens, this takes SDL's callback over instead: the main
/// thread mixes ahead of the speaker, whenever it is free, into a queue that an audio worklet
/// plays on the browser's audio thread (web/sound-worklet.js), so a frame shorter than the
/// queue's lead cannot cut the sound. A browser without worklets (or a page not served
/// securely) gets a script processor again, fed by the same mixing.
///
/// Returns the frames per mixing call to open the device with, or 0 when the page has no Web
/// Audio (SDL then fails to open and the game runs silent as before). Does nothing off the page.
int PrepareWebSoundOutput();

/// Whether the page's sound context runs (after a touch, while shown); true off the page.
bool WebSoundAudible();

}  // namespace orb::audio
