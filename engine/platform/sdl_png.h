// PNG files through SDL2_image: writing screenshots and captured pictures, reading them back.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/render/image.h"

namespace engine {

class SdlPng {
 public:
  // Writes the picture through a temporary file beside it; logs and returns false when it cannot.
  static bool Write(const std::filesystem::path& file, const Image& image);
  // A missing or unreadable file is logged as a warning and reads as nullopt.
  static std::optional<Image> Read(const std::filesystem::path& file);
};

}  // namespace engine
