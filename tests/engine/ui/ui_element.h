// A UI element for tests: an object with a rect transform of that size at that anchored position.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

inline GameObject* Element(const char* name, GameObject* parent, Vector2 size, Vector2 position) {
  GameObject* o = GameObject::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return o;
}

}  // namespace engine::testing
