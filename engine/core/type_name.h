// Class names as a reader writes them: "GameManager", without namespace or template arguments.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string SimpleTypeName(const std::type_info& type);

template <typename T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

}  // namespace engine
