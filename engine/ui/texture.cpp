#include "engine/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"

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
      width_(pixels_.Width()),
      height_(pixels_.Height()),
      name_(std::move(name)),
      id_(nextId++) {}

Texture::Texture(int width, int height, std::string name)
    : width_(width), height_(height), name_(std::move(name)), id_(nextId++) {}

// A drawing still running is waited for by its future, so no worker outlives its texture.
Texture::~Texture() = default;

const Image& Texture::Pixels() const {
  if (!drawing_) return pixels_;
  std::call_once(drawing_->taken, [this] {
    try {
      pixels_ = drawing_->pixels.get();
    } catch (const std::exception& e) {
      Log::Error("picture {} could not be drawn: {}", name_, e.what());
    }
    if (pixels_.Width() != width_ || pixels_.Height() != height_) {
      Log::Error("picture {} came out {}x{} instead of {}x{}; one white pixel stands in", name_,
                 pixels_.Width(), pixels_.Height(), width_, height_);
      pixels_ = OneWhitePixel();
    }
  });
  return pixels_;
}

std::shared_ptr<const Texture> Texture::Drawn(int width, int height, std::function<Image()> draw,
                                              std::string name) {
  std::shared_ptr<Texture> texture(new Texture(std::max(width, 1), std::max(height, 1), name));
  texture->drawing_ = std::make_unique<Drawing>();
  texture->drawing_->pixels = std::async(std::launch::async, std::move(draw));
  return texture;
}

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
