// A template of an object tree: a name for its root and a builder that adds the root's components
// and children. Instantiate runs the builder and wakes what it built.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct ObjectTemplate {
  std::string name;
  std::function<void(GameObject& root)> build;
};

}  // namespace engine
