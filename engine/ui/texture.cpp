#include "engine/ui/texture.h"

#include <atomic>

#include "engine/platform/log.h"
#include "engine/platform/sdl_png.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextId{1};

Image OneWhitePixel() {
  Image image(1, 1);
  image.SetPixel(0, 0, {255, 255, 255, 255});
  return image;
}

}  // namespace

Texture::Texture(Image pixels, std::string name)
    : pixels_(pixels.Empty() ? OneWhitePixel() : std::move(pixels)),
      name_(std::move(name)),
      id_(nextId++) {}

std::shared_ptr<const Texture> Texture::Load(const std::filesystem::path& file) {
  std::optional<Image> pixels = SdlPng::Read(file);
  if (!pixels || pixels->Empty()) {
    Log::Warning("texture {} could not be read; the image shows its plain colour", file.string());
    return nullptr;
  }
  return std::make_shared<const Texture>(std::move(*pixels), file.filename().string());
}

std::shared_ptr<const Texture> Texture::FromPixels(Image pixels, std::string name) {
  return std::make_shared<const Texture>(std::move(pixels), std::move(name));
}

}  // namespace engine
