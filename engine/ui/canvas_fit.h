// How a reference area (the canvas) sits on a screen: one uniform scale so the whole area stays
// visible, centred, with bars on the sides or above and below where the aspects differ. Pure maths,
// shared by the canvas, the renderer and scripted play.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

struct CanvasFit {
  float scale = 1.0f;
  // Screen pixels of the reference area's bottom-left corner.
  Vector2 offset{0, 0};
  Vector2 reference{1080, 1920};

  // A screen of zero or negative size gets scale 1 and no offset, so nothing divides by zero.
  static CanvasFit For(Vector2 screenSize, Vector2 referenceSize);

  // Canvas units (origin bottom-left of the reference area, y up) to screen pixels (origin
  // bottom-left, y up) and back.
  Vector2 ToScreen(Vector2 canvasPoint) const { return offset + canvasPoint * scale; }
  Vector2 ToCanvas(Vector2 screenPoint) const { return (screenPoint - offset) / scale; }
  Rect ToScreenRect(const Rect& canvasRect) const;
  Rect ToCanvasRect(const Rect& screenRect) const;
  // A point of the reference area given from its top-left corner, y down (how people and scripts
  // name a spot on a portrait layout), to screen pixels.
  Vector2 TopLeftReferenceToScreen(Vector2 topLeftPoint) const {
    return ToScreen({topLeftPoint.x, reference.y - topLeftPoint.y});
  }
  // The reference area on screen, in pixels.
  Rect ScreenArea() const { return {offset.x, offset.y, reference.x * scale, reference.y * scale}; }
};

}  // namespace engine
