/*
 * Walks the current world's object trees for a name, a parent before its children; the two public
 * lookups differ only in whether inactive objects count.
 */
#include "app/mergeforge/scene_lookup.h"

#include "engine/core/world.h"

namespace {

engine::GameObject* Search(engine::GameObject& object, const std::string& name, bool activeOnly) {
  if (activeOnly && !object.activeInHierarchy()) return nullptr;
  // Passed over with its children even when inactive objects count, so a lookup does not hand out
  // an object that is being destroyed.
  if (object.isDestroying()) return nullptr;
  if (object.name() == name) return &object;
  for (engine::GameObject* child : object.children()) {
    if (engine::GameObject* found = Search(*child, name, activeOnly)) return found;
  }
  return nullptr;
}

engine::GameObject* SearchWorld(const std::string& name, bool activeOnly) {
  if (!engine::World::HasCurrent()) return nullptr;
  for (engine::GameObject* root : engine::World::Current().roots()) {
    if (!root) continue;
    if (engine::GameObject* found = Search(*root, name, activeOnly)) return found;
  }
  return nullptr;
}

}  // namespace

engine::GameObject* SceneLookup::FindActive(const std::string& name) {
  return SearchWorld(name, true);
}

engine::GameObject* SceneLookup::Find(const std::string& name) {
  return SearchWorld(name, false);
}
