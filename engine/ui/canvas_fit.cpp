/*
 * Computes the uniform fit of a reference area on a screen and maps rectangles through it by their
 * min and max corners.
 */
#include "engine/ui/canvas_fit.h"

#include <algorithm>

namespace engine {

CanvasFit CanvasFit::For(Vector2 screenSize, Vector2 referenceSize) {
  CanvasFit fit;
  fit.reference = referenceSize;
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0) {
    return fit;
  }
  // The tighter axis sets the scale: 1080 x 1920 on 1080 x 2400 gives min(1, 1.25) = 1 and offset
  // (0, 240).
  fit.scale = std::min(screenSize.x / referenceSize.x, screenSize.y / referenceSize.y);
  fit.offset = (screenSize - referenceSize * fit.scale) * 0.5f;
  return fit;
}

Rect CanvasFit::ToScreenRect(const Rect& canvasRect) const {
  return Rect::MinMax(ToScreen(canvasRect.min()), ToScreen(canvasRect.max()));
}

Rect CanvasFit::ToCanvasRect(const Rect& screenRect) const {
  return Rect::MinMax(ToCanvas(screenRect.min()), ToCanvas(screenRect.max()));
}

}  // namespace engine
