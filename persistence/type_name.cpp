#include "persistence/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/text_excerpt.h"

namespace Kandor {
namespace {

constexpr std::size_t MAX_DESCRIPTION_LENGTH = 400;

}  // namespace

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
  // Parse errors quote what they read and conversion errors the offending value: cut, so one bad
  // entry makes one readable log line.
  return Of(typeid(error)) + ": " + engine::TextExcerpt::Cut(error.what(), MAX_DESCRIPTION_LENGTH);
}

}  // namespace Kandor
