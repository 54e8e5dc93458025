// ALSA prints its own lines ("ALSA lib pcm.c: ... Unknown PCM default") to stderr while SDL looks
// for a sound device; on a machine without one that is a screenful before the game's single
// warning says the same. This hands ALSA a handler that drops them.
#pragma once

namespace engine {

// Safe to call more than once and where ALSA is not installed (it does nothing then).
void QuietAlsa();

}  // namespace engine
