// Encodes a synthesized clip as Ogg Vorbis, the form the installed game ships (a tenth of the WAV's
// size; SDL_mixer decodes it on load).
#pragma once

#include <string>

#include "tools/synth/synth.h"

namespace synth {

// The whole .ogg file, or an empty string when the encoder refuses the settings.
std::string OggVorbis(const Buffer& buffer);

}  // namespace synth
