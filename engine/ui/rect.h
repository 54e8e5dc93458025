// An axis-aligned rectangle: a corner (x, y) and a size, in whatever units its user names (canvas
// units or screen pixels, both with y up).
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side only, so two rects that share an edge never both hold a point.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;

  static Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
};

}  // namespace engine
