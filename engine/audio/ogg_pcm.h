// Decodes an Ogg Vorbis file into the image of a 16-bit PCM WAV file, without SDL, so that a
// worker can turn a shipped clip into samples while the main thread sets SDL up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Whether the bytes begin an Ogg stream.
bool IsOgg(std::span<const std::uint8_t> bytes);
// The WAV image of the whole stream, or nothing when it is not Ogg Vorbis or is broken.
std::vector<std::uint8_t> OggToWav(std::span<const std::uint8_t> ogg);

}  // namespace engine
