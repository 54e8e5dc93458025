// One corner of a UI quad as the UI shader reads it: where it lands on the target, what it samples,
// its colour, and for rounded panels where it lies in the panel (for the signed distance).
#pragma once

#include "engine/core/math.h"

namespace engine {

struct UiVertex {
  enum Mode : int { TEXTURED = 0, ROUNDED = 1, GLYPH = 2, PREMULTIPLIED = 3 };

  Vector2 position;  // target pixels, origin bottom-left
  Vector2 uv;
  Color color;
  Vector2 local;     // rounded panels: offset from the panel's centre, its own units
  Vector2 halfSize;  // rounded panels: half the panel's size
  Vector4 params;    // corner radius, border width, mode, unused
  Color borderColor;
};

}  // namespace engine
