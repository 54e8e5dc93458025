#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

// Every canvas in memory, in the order they were made: a component is attached as it is made, so
// this is the order of the world's own list, and the first canvas a search of the whole world
// would find is found here among a handful instead of among every component of the scene.
// Never destroyed, so a canvas that outlives the statics at exit still finds it.
std::vector<Canvas*>& Made() {
  static auto* made = new std::vector<Canvas*>;
  return *made;
}

}  // namespace

Canvas::Canvas() {
  Made().push_back(this);
}

Canvas::~Canvas() {
  std::erase(Made(), this);
}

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
  // The first that World::FindObjectOfType<Canvas> would return. While updates run no build
  // scope is open, so every canvas a search finds has woken (and so has its object).
  const World& world = World::Current();
  for (const Canvas* canvas : Made()) {
    if (!canvas->isAwake() || &canvas->gameObject().world() != &world) continue;
    if (!World::Findable(*canvas)) continue;
    if (canvas == this) EventSystem::Process();
    return;
  }
}

}  // namespace engine
