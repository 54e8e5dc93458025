#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

Image Filled(int width, int height, auto colorAt) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, colorAt(x, y));
  }
  return image;
}

// Each level pixel is the rounded mean of the block it covers, channel by channel (alpha too:
// the pictures are not premultiplied, as the driver's own levels treat them).
TEST(MipChainTest, EachPixelIsTheMeanOfItsBlock) {
  Image checker = Filled(4, 2, [](int x, int y) {
    return (x + y) % 2 ? Color32{255, 0, 10, 255} : Color32{0, 255, 21, 0};
  });
  Image half = MipChain::HalfSize(checker);
  ASSERT_EQ(half.Width(), 2);
  ASSERT_EQ(half.Height(), 1);
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(half.Pixel(x, 0), (Color32{128, 128, 16, 128})) << x;
  }
}

TEST(MipChainTest, SizesHalveDownToOnePixel) {
  struct Case {
    int width, height, halfWidth, halfHeight;
  };
  for (const Case& c : {Case{5, 3, 2, 1}, Case{1, 6, 1, 3}, Case{1, 1, 1, 1}}) {
    Image half = MipChain::HalfSize(Filled(c.width, c.height, [](int x, int y) {
      return Color32{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y), 7, 9};
    }));
    EXPECT_EQ(half.Width(), c.halfWidth) << c.width << "x" << c.height;
    EXPECT_EQ(half.Height(), c.halfHeight) << c.width << "x" << c.height;
  }
  // A lone column stands for both columns of its pair.
  Image column = MipChain::HalfSize(Filled(1, 2, [](int, int y) {
    return Color32{static_cast<std::uint8_t>(y ? 100 : 0), 0, 0, 255};
  }));
  EXPECT_EQ(column.Pixel(0, 0), (Color32{50, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
