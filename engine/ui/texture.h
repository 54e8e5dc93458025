// A picture for the UI: RGBA pixels held on the CPU (so headless runs build the same scene) and
// uploaded by the UI renderer on first use. Made from a PNG file or from pixels drawn in code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image.h"

namespace engine {

class Texture {
 public:
  // An empty picture is replaced by one white pixel, so a texture always has something to show.
  explicit Texture(Image pixels, std::string name = {});

  // A missing or unreadable file logs a warning and gives nullptr; an image without a sprite
  // draws its plain colour, which is the fallback.
  static std::shared_ptr<const Texture> Load(const std::filesystem::path& file);
  static std::shared_ptr<const Texture> FromPixels(Image pixels, std::string name = {});

  const Image& Pixels() const { return pixels_; }
  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }
  const std::string& Name() const { return name_; }
  // Unique for the life of the process; the renderer's upload cache is keyed by it.
  std::uint64_t Id() const { return id_; }

 private:
  Image pixels_;
  std::string name_;
  std::uint64_t id_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
