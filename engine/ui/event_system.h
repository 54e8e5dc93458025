// Pointer queries and button handling for the UI. RaycastAll answers "what UI is under this screen
// point" for any caller (drag and drop refuses a pick-up over UI with it). Process drives the
// buttons from the primary pointer of engine input; the first active canvas calls it from its
// Update, once per frame.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Button;

class EventSystem {
 public:
  // Every UI element under the point (screen pixels, origin bottom-left like engine input) that
  // takes raycasts and is active in the hierarchy, topmost first: later canvases (higher
  // sortingOrder) above earlier ones, later siblings and children above earlier ones. Raycast
  // targets are graphics with raycastTarget set, and buttons without a graphic of their own.
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
  static bool IsPointerOverUI(Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }
  // The button a press at the point would go to, or nullptr.
  static Button* ButtonAt(Vector2 screenPoint);

  // Handles this frame's press and release of pointer 0.
  static void Process();
};

}  // namespace engine
