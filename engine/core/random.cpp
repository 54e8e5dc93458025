/*
 * Draws all numbers from one lazily created generator, seeded from the system until Seed makes the
 * sequence repeatable. Empty ranges return before drawing, so they do not advance that sequence.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
  Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly, so both ends are reachable.
  return static_cast<float>(Engine()() >> 8) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
