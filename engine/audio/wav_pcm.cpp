/*
 * Finds the format and the samples of a WAV image by walking its RIFF chunks, and reads whole
 * files into memory for that purpose. Parse copies no samples: it records an offset and a size
 * within the image, so the caller must keep the image to use them.
 */
#include "engine/audio/wav_pcm.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr std::size_t RIFF_HEADER = 12;
constexpr std::size_t CHUNK_HEADER = 8;
constexpr std::size_t FORMAT_SIZE = 16;

// Little-endian read of up to 4 bytes; the caller checks that they lie within the image.
std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

WavPcm WavPcm::Parse(std::span<const std::uint8_t> image) {
  WavPcm pcm;
  if (image.size() < RIFF_HEADER || !TagAt(image, 0, "RIFF") || !TagAt(image, 8, "WAVE")) {
    return pcm;
  }
  bool haveFormat = false, haveData = false;
  std::size_t at = RIFF_HEADER;
  while (at + CHUNK_HEADER <= image.size() && !(haveFormat && haveData)) {
    const std::size_t size = Le(image, at + 4, 4);
    const std::size_t body = at + CHUNK_HEADER;
    // The loop condition keeps body within the image, so this subtraction cannot wrap.
    const std::size_t available = std::min(size, image.size() - body);
    if (TagAt(image, at, "fmt ") && available >= FORMAT_SIZE) {
      pcm.formatTag = static_cast<int>(Le(image, body, 2));
      pcm.channels = static_cast<int>(Le(image, body + 2, 2));
      pcm.sampleRate = static_cast<int>(Le(image, body + 4, 4));
      pcm.bitsPerSample = static_cast<int>(Le(image, body + 14, 2));
      haveFormat = true;
    } else if (TagAt(image, at, "data")) {
      // A file cut short keeps what it has, as SDL's own loader does.
      pcm.dataOffset = body;
      pcm.dataSize = available;
      haveData = true;
    }
    // A body at 20 with size 5 puts the next chunk at 26.
    at = body + size + (size & 1);  // chunks are padded to an even length
    if (at < body) break;           // a size that wraps around
  }
  const std::size_t frame =
      static_cast<std::size_t>(std::max(pcm.channels, 0)) * (std::max(pcm.bitsPerSample, 0) / 8);
  pcm.found = haveFormat && haveData && frame > 0 && pcm.sampleRate > 0;
  // Drops a trailing partial frame: 16-bit stereo has 4-byte frames, so 10 bytes become 8.
  if (pcm.found) pcm.dataSize -= pcm.dataSize % frame;
  return pcm;
}

std::vector<std::uint8_t> WavPcm::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace engine
