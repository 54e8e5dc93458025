// Seedable random numbers shared by the whole game.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float value();
};

}  // namespace engine
