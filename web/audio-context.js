// Hands SDL the sound's AudioContext the page made while it waited for the downloads (the
// page's shell.html), so opening the sound device does not make another one on the page's busy
// start. Through the runtime's own names: the minifier renames SDL's fields, and this file with
// them.
if (Module['orbAudioContext'] && !Module['SDL2']) Module['SDL2'] = {audioContext: Module['orbAudioContext']};
