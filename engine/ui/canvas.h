// The root of a screen-space UI: a reference area of 1080 x 1920 canvas units fitted into the
// window (uniform scale, letterboxed, centred) and drawn over the 3D scene. Every UI element below
// it lays itself out in canvas units. Canvases draw in ascending sortingOrder, then creation order.
//
// Button presses are handled from the Update of the first active canvas (EventSystem::Process, once
// per frame however many canvases there are): pointer input has been applied by then, so a click is
// delivered during the Update phase of the frame in which the pointer is released. Queries such as
// EventSystem::RaycastAll keep no state and may be called from anywhere.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/canvas_fit.h"

namespace engine {

class Canvas : public Component {
 public:
  static constexpr float REFERENCE_WIDTH = 1080.0f;
  static constexpr float REFERENCE_HEIGHT = 1920.0f;

  Vector2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
  int sortingOrder = 0;

  Canvas();
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The fit of this canvas on the current Screen size.
  CanvasFit Fit() const;
  // The fit of the standard reference area on the current Screen size (no canvas needed).
  static CanvasFit DefaultFit();

  // The canvas an object belongs to: the nearest Canvas on it or an ancestor, or nullptr.
  static Canvas* Of(const GameObject& object);
  // The active canvases of the current world that stand on their own (a canvas inside another is
  // drawn as part of it), bottom first: the one order the UI is drawn in and hit-tested against.
  static std::vector<Canvas*> RootsInDrawingOrder();

 protected:
  void Update() override;
};

}  // namespace engine
