#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"

namespace engine {

CanvasFit Canvas::Fit() const {
  return CanvasFit::For({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        referenceResolution);
}

CanvasFit Canvas::DefaultFit() {
  return CanvasFit::For({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        {REFERENCE_WIDTH, REFERENCE_HEIGHT});
}

Canvas* Canvas::Of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

std::vector<Canvas*> Canvas::RootsInDrawingOrder() {
  if (!World::HasCurrent()) return {};
  std::vector<Canvas*> canvases = World::Current().FindObjectsOfType<Canvas>();
  std::erase_if(canvases, [](const Canvas* c) {
    return c->gameObject().parent() && Of(*c->gameObject().parent());
  });
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

void Canvas::Update() {
  // One canvas handles the pointer for all of them, so a press is handled once per frame.
  if (World::Current().FindObjectOfType<Canvas>() == this) EventSystem::Process();
}

}  // namespace engine
