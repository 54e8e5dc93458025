// Where a UI element sits inside its parent's rectangle, Unity-style: two anchors (fractions of the
// parent's rectangle), a pivot (a fraction of its own), and sizeDelta (its size beyond the anchors'
// span). The anchored position (the pivot's offset from the anchors' reference point) IS the
// object's transform local position x, y; its local scale and its rotation about z are the
// transform's too, so the engine's position, scale and rotation tweens move UI without knowing it.
// Units are canvas units with y up. Siblings draw in sibling order: the last one is on top.
//
// The transform's world position means nothing on screen for a UI element (anchors are not part of
// it); to put one element where another is, use PivotCanvasPosition / SetPivotCanvasPosition.
// An object under a canvas without a RectTransform takes its parent's rectangle unchanged.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};

  // The placement of a rectangle inside a parent rectangle (both in the parent's units): the pure
  // rule the whole layout uses.
  struct Placement {
    Vector2 pivotPosition;  // where the pivot lands, in the parent's units
    Vector2 size;           // the element's own size
    // The element's rectangle in the parent's units, before its own scale and rotation.
    Rect InParent(Vector2 pivotFraction) const {
      return {pivotPosition.x - pivotFraction.x * size.x,
              pivotPosition.y - pivotFraction.y * size.y, size.x, size.y};
    }
  };
  static Placement Place(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  // Both anchors at once, e.g. (0, 0) and (1, 1) with sizeDelta 0 to fill the parent.
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent, inset by the given margins (canvas units).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Its own rectangle around the pivot, in its own units (before scale): x, y are -pivot * size.
  Rect rect() const;
  // Its own units to canvas units (origin at the reference area's bottom-left, y up), with the
  // scale and rotation of it and every UI ancestor.
  glm::mat3 LocalToCanvasMatrix() const;
  // Its rectangle in canvas units (the bounding box when rotated).
  Rect WorldRect() const;
  // Its rectangle in screen pixels, origin bottom-left like engine input.
  Rect ScreenRect() const;
  // Exact also for rotated elements.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The pivot in canvas units; setting it changes the anchored position only.
  Vector2 PivotCanvasPosition() const;
  void SetPivotCanvasPosition(Vector2 canvasPoint);

  // The canvas above it, or nullptr when it is not under one.
  Canvas* canvas() const;
};

}  // namespace engine
