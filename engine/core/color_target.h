// What colour and alpha tweens drive: a component that holds a colour (an image, a label, a mesh).
#pragma once

#include "engine/core/math.h"

namespace engine {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
};

}  // namespace engine
