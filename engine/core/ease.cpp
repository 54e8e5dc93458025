/*
 * Clamps progress to 0..1, then applies the chosen curve: at 0.5, InQuad gives 0.25, OutQuad 0.75
 * and OutQuart 0.9375.
 */
#include "engine/core/ease.h"

namespace engine {

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::OutQuart: {
      const float u = 1 - t;
      return 1 - u * u * u * u;
    }
  }
  return t;
}

}  // namespace engine
