// Compares two pictures the way the golden and portrait tests judge them: a pixel is "off" when
// any channel (alpha included) differs by more than a tolerance, and the pictures match when the
// share of off pixels stays under a limit. Also draws where they differ, for a failing test to
// leave beside the actual picture.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/image/image.h"

struct ImageDifference {
  bool sameSize = false;
  int largestDelta = 0;   // the largest channel difference anywhere, 0-255
  double shareOff = 0;    // pixels off / all pixels
  engine::Image picture;  // off pixels red, the rest the expected picture faded

  std::string Describe() const {
    if (!sameSize) return "the pictures differ in size";
    return fmt::format("{:.3f}% of the pixels off, largest channel difference {}", shareOff * 100.0,
                       largestDelta);
  }
};

inline ImageDifference CompareImages(const engine::Image& expected, const engine::Image& actual,
                                     int tolerance) {
  ImageDifference result;
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height() ||
      expected.Empty()) {
    return result;
  }
  result.sameSize = true;
  result.picture = engine::Image(expected.Width(), expected.Height());
  long off = 0;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      engine::Color32 e = expected.Pixel(x, y);
      engine::Color32 a = actual.Pixel(x, y);
      int delta = std::max(
          {std::abs(e.r - a.r), std::abs(e.g - a.g), std::abs(e.b - a.b), std::abs(e.a - a.a)});
      result.largestDelta = std::max(result.largestDelta, delta);
      if (delta > tolerance) {
        ++off;
        result.picture.SetPixel(x, y, {255, 0, 0, 255});
      } else {
        auto fade = [](int c) { return static_cast<std::uint8_t>(160 + c * 95 / 255); };
        result.picture.SetPixel(x, y, {fade(e.r), fade(e.g), fade(e.b), 255});
      }
    }
  }
  result.shareOff =
      static_cast<double>(off) / (static_cast<double>(expected.Width()) * expected.Height());
  return result;
}
