// The smaller levels of a picture for minified drawing, made on the CPU: a CPU rasterizer builds
// programs of its own the first time it is asked to make them, a stall of tens of milliseconds in
// the first frame.
#pragma once

#include "engine/image/image.h"

namespace engine {

class MipChain {
 public:
  // The next level: half the size in each direction, rounded down and at least 1, each pixel the
  // rounded average of the 2 x 2 block it covers (a lone row or column stands for both of its
  // pair; the last row or column of an odd size is left out, as the driver's own levels do).
  static Image HalfSize(const Image& image);
};

}  // namespace engine
