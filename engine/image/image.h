// An RGBA picture with byte channels, rows from the top: what a render target reads back and what
// PNG files hold.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Image {
 public:
  Image() = default;
  Image(int width, int height) : width_(width), height_(height), rgba_(ByteCount(width, height)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return rgba_.empty(); }

  // (x, y) from the top-left corner; the caller keeps them inside the picture.
  Color32 Pixel(int x, int y) const {
    const std::uint8_t* p = &rgba_[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
  }
  void SetPixel(int x, int y, Color32 c) {
    std::uint8_t* p = &rgba_[Offset(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }

  std::uint8_t* Data() { return rgba_.data(); }
  const std::uint8_t* Data() const { return rgba_.data(); }
  int Pitch() const { return width_ * 4; }

 private:
  static std::size_t ByteCount(int w, int h) {
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
  }
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)) *
           4;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
