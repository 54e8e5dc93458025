#include "engine/fx/gradient.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(GradientTest, BlendsBetweenKeysInAnyOrderAndHoldsBeyondTheEnds) {
  Gradient g;
  // Unsorted on purpose, and not reaching 0 or 1.
  g.colorKeys = {{{0, 0, 1, 1}, 0.8f}, {{1, 0, 0, 1}, 0.2f}, {{0, 1, 0, 1}, 0.5f}};
  g.alphaKeys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  struct Case {
    float t;
    Color expected;
  } cases[] = {
      {-1.0f, {1, 0, 0, 1}},                                    // below the range: first key
      {0.1f, {1, 0, 0, 0.9f}},                                  // before the first colour key
      {0.2f, {1, 0, 0, 0.8f}},                                  // on a key
      {0.35f, {0.5f, 0.5f, 0, 0.65f}},                          // halfway between two keys
      {0.65f, {0, 0.5f, 0.5f, 0.35f}},                          //
      {0.9f, {0, 0, 1, 0.1f}},                                  // after the last colour key
      {2.0f, {0, 0, 1, 0}},                                     // above the range
      {std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 1}},  // not a number: the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectNear(g.Evaluate(c.t), c.expected);
  }
}

TEST(GradientTest, FactoriesAndTheEmptyGradient) {
  ExpectNear(Gradient{}.Evaluate(0.3f), {1, 1, 1, 1});
  ExpectNear(Gradient::Solid({0.2f, 0.4f, 0.6f, 0.5f}).Evaluate(0.9f), {0.2f, 0.4f, 0.6f, 0.5f});
  Gradient two = Gradient::TwoColor({1, 0, 0, 1}, {0, 1, 0, 0});
  ExpectNear(two.Evaluate(0.25f), {0.75f, 0.25f, 0, 0.75f});
  EXPECT_EQ(two, Gradient::TwoColor({1, 0, 0, 1}, {0, 1, 0, 0}));
  EXPECT_FALSE(two == Gradient::Solid({1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine
