// A picture for the UI: RGBA pixels held on the CPU (so headless runs build the same scene) and
// uploaded by the UI renderer on first use. Made from a PNG file or from pixels drawn in code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "engine/image/image.h"

namespace engine {

class Texture {
 public:
  // An empty picture is replaced by one white pixel, so a texture always has something to show.
  explicit Texture(Image pixels, std::string name = {});

  // A missing or unreadable file logs a warning and gives nullptr; an image without a sprite
  // draws its plain colour, which is the fallback.
  static std::shared_ptr<const Texture> Load(const std::filesystem::path& file);
  static std::shared_ptr<const Texture> FromPixels(Image pixels, std::string name = {});
  // A picture drawn in code, of the given size: the drawing starts at once on a worker (WorkerPool)
  // and Pixels() waits for it only when it has not finished by then, so the pictures of a scene are
  // drawn side by side while the scene is still being built. A drawing of another size or one
  // that fails is logged and replaced by the one white pixel.
  static std::shared_ptr<const Texture> Drawn(int width, int height, std::function<Image()> draw,
                                              std::string name);
  // Off: a drawn picture is drawn, and a loaded one decoded (its size read from the file's
  // header), on the thread that first asks for its pixels, and never if none does. A run that
  // shows no pictures (headless) turns it off before building its scene.
  static void SetDrawingAhead(bool ahead);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const Image& Pixels() const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  // Unique for the life of the process; the renderer's upload cache is keyed by it.
  std::uint64_t Id() const { return id_; }

 private:
  struct Drawing {
    std::future<Image> pixels;
    std::once_flag taken;
  };

  Texture(int width, int height, std::string name);

  mutable Image pixels_;
  int width_;
  int height_;
  std::string name_;
  std::uint64_t id_;
  std::unique_ptr<Drawing> drawing_;  // while the worker's picture has not been taken
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
