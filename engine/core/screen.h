// The size in pixels of the surface the game draws on; the app host sets it from its window.
#pragma once

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float aspect() { return height_ > 0 ? static_cast<float>(width_) / height_ : 1.0f; }
  static void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
};

}  // namespace engine
