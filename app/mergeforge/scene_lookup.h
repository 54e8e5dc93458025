// Finds scene objects by name for scripted play: the names are the interface scripts, tests and
// bug reports share.
#pragma once

#include <string>

#include "engine/core/game_object.h"

class SceneLookup {
 public:
  SceneLookup() = delete;

  // The first object of that name active in the hierarchy, roots in order and each tree depth
  // first; nullptr when none is.
  static engine::GameObject* FindActive(const std::string& name);
  // The first object of that name, active or not.
  static engine::GameObject* Find(const std::string& name);
};
