/*
 * Blends colour and alpha along 0..1 from two separate key lists. Evaluate brings t into range,
 * then runs the same Sample search over the colour keys and the alpha keys, so the two lists may
 * differ in length and timing. Solid and TwoColor fill both lists from plain colours.
 */
#include "engine/fx/gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Finds the keys on each side of t among keys in any order and blends them.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  const Key* before = nullptr;
  const Key* after = nullptr;
  for (const Key& k : keys) {
    // Of keys sharing a time, the last listed becomes before and the first listed becomes after,
    // which makes a hard step there.
    if (k.time <= t && (!before || k.time >= before->time)) before = &k;
    if (k.time >= t && (!after || k.time < after->time)) after = &k;
  }
  if (!before) return get(*after);
  if (!after) return get(*before);
  float span = after->time - before->time;
  if (span <= 0) return get(*before);
  // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
  float f = (t - before->time) / span;
  return get(*before) + (get(*after) - get(*before)) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  // Must precede the clamp, which lets NaN through; no key would then match and both pointers in
  // Sample would stay null.
  if (std::isnan(t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  Vector3 rgb = Sample(colorKeys, t, Vector3(1.0f),
                       [](const ColorKey& k) { return Vector3(k.color.r, k.color.g, k.color.b); });
  float a = Sample(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

Gradient Gradient::Solid(Color color) {
  Gradient g;
  g.colorKeys = {{color, 0.0f}};
  g.alphaKeys = {{color.a, 0.0f}};
  return g;
}

Gradient Gradient::TwoColor(Color a, Color b) {
  Gradient g;
  g.colorKeys = {{a, 0.0f}, {b, 1.0f}};
  g.alphaKeys = {{a.a, 0.0f}, {b.a, 1.0f}};
  return g;
}

bool Gradient::operator==(const Gradient& other) const {
  auto sameColor = [](const ColorKey& x, const ColorKey& y) {
    return x.color == y.color && x.time == y.time;
  };
  auto sameAlpha = [](const AlphaKey& x, const AlphaKey& y) {
    return x.alpha == y.alpha && x.time == y.time;
  };
  return std::equal(colorKeys.begin(), colorKeys.end(), other.colorKeys.begin(),
                    other.colorKeys.end(), sameColor) &&
         std::equal(alphaKeys.begin(), alphaKeys.end(), other.alphaKeys.begin(),
                    other.alphaKeys.end(), sameAlpha);
}

}  // namespace engine
