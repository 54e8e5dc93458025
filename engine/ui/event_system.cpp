#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The press in progress, held weakly: the button may be destroyed between press and release.
Ref<Button> pressedButton;

bool TakesRaycasts(const GameObject& object) {
  bool hasGraphic = false;
  for (const Graphic* g : object.GetComponents<Graphic>()) {
    if (g->raycastTarget) return true;
    hasGraphic = true;
  }
  return !hasGraphic && object.GetComponent<Button>() != nullptr;
}

// Depth first in drawing order: whatever is appended later is drawn later, on top.
void CollectHits(const GameObject& object, Vector2 screenPoint, std::vector<GameObject*>& hits) {
  if (!object.activeInHierarchy() || object.isDestroying()) return;
  const auto* rt = object.GetComponent<RectTransform>();
  if (rt && TakesRaycasts(object) && rt->ContainsScreenPoint(screenPoint)) {
    hits.push_back(const_cast<GameObject*>(&object));
  }
  for (const GameObject* child : object.children()) CollectHits(*child, screenPoint, hits);
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) {
  std::vector<GameObject*> hits;
  for (const Canvas* canvas : Canvas::RootsInDrawingOrder()) {
    CollectHits(canvas->gameObject(), screenPoint, hits);
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Button* EventSystem::ButtonAt(Vector2 screenPoint) {
  const std::vector<GameObject*> hits = RaycastAll(screenPoint);
  if (hits.empty()) return nullptr;
  // The topmost target takes the press; it goes to the nearest button at or above it, so a label
  // or an icon on a button presses the button.
  for (GameObject* o = hits.front(); o; o = o->parent()) {
    if (Button* button = o->GetComponent<Button>()) return button;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void EventSystem::Process() {
  const Vector2 point = Input::pointerPosition(0);
  if (Input::GetPointerDown(0)) {
    if (Button* previous = pressedButton.Get()) previous->pressed_ = false;
    Button* button = ButtonAt(point);
    pressedButton = button && button->interactable ? button : nullptr;
  }
  Button* pressed = pressedButton.Get();
  if (pressed) pressed->pressed_ = Input::GetPointer(0) && ButtonAt(point) == pressed;
  if (Input::GetPointerUp(0)) {
    pressedButton.Reset();
    if (pressed) {
      pressed->pressed_ = false;
      if (ButtonAt(point) == pressed) pressed->Click();
    }
  }
}

}  // namespace engine
