// Where the samples of a WAV file are and what format they are in, found without SDL: a worker
// may read and parse a long clip with it while the main thread sets SDL up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

struct WavPcm {
  bool found = false;  // a RIFF/WAVE image with a format and a data chunk
  int formatTag = 0;   // 1: integer PCM
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::size_t dataOffset = 0;  // the samples, within the image; whole frames only
  std::size_t dataSize = 0;

  bool Is16BitPcm() const { return found && formatTag == 1 && bitsPerSample == 16; }

  // Never throws; an image it cannot read gives found = false.
  static WavPcm Parse(std::span<const std::uint8_t> image);
  // The whole file, or nothing when it cannot be read.
  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
};

}  // namespace engine
