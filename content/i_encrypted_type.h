// What the four obfuscated number types share: their plain value, read as a dynamically typed
// number, which is what the JSON writer puts on the page.
#pragma once

#include <cstdint>
#include <variant>

namespace Tabulo {

using PlainNumber = std::variant<std::int32_t, std::int64_t, float, double>;

class IEncryptedType {
 public:
  virtual PlainNumber Decrypt() const = 0;

 protected:
  // Values are copied as their concrete type and never deleted through this interface.
  ~IEncryptedType() = default;
};

}  // namespace Tabulo
