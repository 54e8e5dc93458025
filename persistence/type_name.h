// Readable C++ type names for records (their storage keys) and for error lines (the kind of an
// exception), from the compiler's mangled names.
#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace Kandor {

class TypeName {
 public:
  TypeName() = delete;

  // The full demangled name, e.g. "nlohmann::json_abi_v3_11_2::detail::parse_error".
  static std::string Of(const std::type_info& type);
  // The name without namespaces or enclosing classes, e.g. "UserData".
  static std::string SimpleOf(const std::type_info& type);

  template <typename T>
  static std::string Simple() {
    return SimpleOf(typeid(T));
  }
  // "kind: message", the full text of an error as the log shows it.
  static std::string Describe(const std::exception& error);
};

}  // namespace Kandor
