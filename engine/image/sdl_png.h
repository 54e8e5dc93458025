// PNG files through SDL2_image: writing screenshots and captured pictures, reading them back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/image/image.h"

namespace engine {

class SdlPng {
 public:
  // Writes the picture through FileWriter; logs and returns false when it cannot.
  static bool Write(const std::filesystem::path& file, const Image& image);
  // The bytes of a PNG file of the picture, for a caller that writes them itself; empty (logged)
  // when it cannot be encoded.
  static std::vector<std::byte> Encode(const Image& image);
  // A missing or unreadable file is logged as a warning and reads as nullopt.
  static std::optional<Image> Read(const std::filesystem::path& file);
};

}  // namespace engine
