/*
 * Holds pictures whose pixels are either ready at construction or come later from a future. A
 * deferred texture knows its size from the start, so layout can use it before the pixels exist;
 * the first Pixels() call collects the result and checks it against that size. The drawingAhead
 * flag, read when a texture is made, chooses between starting the work on a worker and leaving it
 * to that first call.
 */
#include "engine/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"
#include "engine/platform/worker_pool.h"

namespace engine {
namespace {

// Atomic, so textures made on different threads still get distinct ids.
std::atomic<std::uint64_t> nextId{1};
std::atomic<bool> drawingAhead{true};

Image OneWhitePixel() {
  Image image(1, 1);
  image.SetPixel(0, 0, {255, 255, 255, 255});
  return image;
}

}  // namespace

// The size is read from pixels_ after an empty picture has been replaced, which relies on pixels_
// being declared before width_ and height_.
Texture::Texture(Image pixels, std::string name)
    : pixels_(pixels.Empty() ? OneWhitePixel() : std::move(pixels)),
      width_(pixels_.Width()),
      height_(pixels_.Height()),
      name_(std::move(name)),
      id_(nextId++) {}

Texture::Texture(int width, int height, std::string name)
    : width_(width), height_(height), name_(std::move(name)), id_(nextId++) {}

// A drawing owns what it draws with, so it may finish after its texture has gone.
Texture::~Texture() = default;

const Image& Texture::Pixels() const {
  if (!drawing_) return pixels_;
  // A future can be read only once, while several threads may ask for the pixels: one takes them,
  // the others wait here until pixels_ is settled. drawing_ stays set afterwards, and the flag
  // lets later calls pass.
  std::call_once(drawing_->taken, [this] {
    try {
      pixels_ = drawing_->pixels.get();
    } catch (const std::exception& e) {
      // The exception must not leave the lambda: call_once would then count as not done, and the
      // next call would read a spent future.
      Log::Error("picture {} could not be drawn: {}", name_, e.what());
    }
    if (pixels_.Width() != width_ || pixels_.Height() != height_) {
      Log::Error("picture {} came out {}x{} instead of {}x{}; one white pixel stands in", name_,
                 pixels_.Width(), pixels_.Height(), width_, height_);
      // Width() and Height() keep the announced size, though the picture standing in is 1 x 1.
      pixels_ = OneWhitePixel();
    }
  });
  return pixels_;
}

std::shared_ptr<const Texture> Texture::Drawn(int width, int height, std::function<Image()> draw,
                                              std::string name) {
  // Uses new because the constructor is private, out of reach of make_shared.
  std::shared_ptr<Texture> texture(new Texture(std::max(width, 1), std::max(height, 1), name));
  texture->drawing_ = std::make_unique<Drawing>();
  // Headless nothing is drawn ahead: a picture nobody shows is never made.
  texture->drawing_->pixels = drawingAhead ? WorkerPool::Run(std::move(draw))
                                           : std::async(std::launch::deferred, std::move(draw));
  return texture;
}

void Texture::SetDrawingAhead(bool ahead) {
  // Affects textures made from now on; work already handed out keeps its mode.
  drawingAhead = ahead;
}

namespace {

// The width and height in a PNG file's header, without decoding it.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  // Covers the 8-byte signature, the chunk's length and type, then width at byte 16 and height at
  // byte 20. A shorter file fails the read.
  unsigned char head[24] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, SIGNATURE, sizeof SIGNATURE) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  auto big = [&](int at) {
    // PNG numbers are big-endian: 00 00 02 80 is 640.
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
           (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
  };
  const std::uint32_t width = big(16), height = big(20);
  if (width == 0 || height == 0 || width > 1u << 14 || height > 1u << 14) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

std::shared_ptr<const Texture> Texture::Load(const std::filesystem::path& file) {
  // Without drawing ahead the file is decoded when its pixels are first asked for: headless, never.
  if (!drawingAhead) {
    // If the header gives no usable size, the file is decoded right away below.
    if (const auto size = PngSize(file)) {
      return Drawn(
          size->first, size->second,
          [file] {
            std::optional<Image> pixels = SdlPng::Read(file);
            // The future carries this to Pixels(), which logs it.
            if (!pixels) throw std::runtime_error("the file could not be read");
            return std::move(*pixels);
          },
          file.filename().string());
    }
  }
  std::optional<Image> pixels = SdlPng::Read(file);
  // An empty picture is refused here, as the constructor would turn it into a white pixel.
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
