// A colour that changes along 0..1 (a particle's life, a trail's length, a bar's fill): colour keys
// and alpha keys, each blended linearly between neighbouring keys and held beyond the ends.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Gradient {
  struct ColorKey {
    Color color;  // its alpha is ignored; alpha comes from the alpha keys
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
  };

  // Without colour keys the colour is white, without alpha keys the alpha is 1. Keys need not be
  // sorted.
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;

  // t outside 0..1 (or not a number) is taken as the nearer end.
  Color Evaluate(float t) const;

  // One colour (and its alpha) everywhere.
  static Gradient Solid(Color color);
  // From a at 0 to b at 1, alpha included.
  static Gradient TwoColor(Color a, Color b);

  bool operator==(const Gradient&) const;
};

}  // namespace engine
