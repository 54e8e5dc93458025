#include "persistence/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kandor {

std::string TypeName::Of(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string TypeName::SimpleOf(const std::type_info& type) {
  std::string name = Of(type);
  // Template arguments may hold "::" too; only the part before them names the class.
  std::size_t end = name.find('<');
  std::size_t cut = name.rfind("::", end == std::string::npos ? name.size() : end);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::string TypeName::Describe(const std::exception& error) {
  return Of(typeid(error)) + ": " + error.what();
}

}  // namespace Kandor
