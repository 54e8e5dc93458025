/*
 * Keeps a bar's percentage in range; clamp alone would let NaN through.
 */
#include "engine/fx/bar.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Bar::SetAmount(float value) {
  amount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
}

}  // namespace engine
