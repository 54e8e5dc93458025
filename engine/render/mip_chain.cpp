/*
 * Halves a picture by averaging pixel blocks per channel; a 5 x 1 picture becomes 2 x 1, its fifth
 * column unread and its single row counted twice.
 */
#include "engine/render/mip_chain.h"

#include <algorithm>

namespace engine {

Image MipChain::HalfSize(const Image& image) {
  const int width = std::max(image.Width() / 2, 1);
  const int height = std::max(image.Height() / 2, 1);
  Image half(width, height);
  // Returns before the clamps below, whose last index would be -1 for a zero size.
  if (image.Empty()) return half;
  const int lastX = image.Width() - 1;
  const int lastY = image.Height() - 1;
  for (int y = 0; y < height; ++y) {
    const int y0 = std::min(2 * y, lastY);
    const int y1 = std::min(2 * y + 1, lastY);
    for (int x = 0; x < width; ++x) {
      const int x0 = std::min(2 * x, lastX);
      const int x1 = std::min(2 * x + 1, lastX);
      const Color32 a = image.Pixel(x0, y0), b = image.Pixel(x1, y0);
      const Color32 c = image.Pixel(x0, y1), d = image.Pixel(x1, y1);
      // Adding 2 rounds halves up: 1, 1, 0, 0 gives 4 / 4 = 1, not 0.
      auto mean = [](int p, int q, int r, int s) {
        return static_cast<std::uint8_t>((p + q + r + s + 2) / 4);
      };
      half.SetPixel(x, y,
                    {mean(a.r, b.r, c.r, d.r), mean(a.g, b.g, c.g, d.g), mean(a.b, b.b, c.b, d.b),
                     mean(a.a, b.a, c.a, d.a)});
    }
  }
  return half;
}

}  // namespace engine
