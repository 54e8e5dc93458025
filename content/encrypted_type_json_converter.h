// The JSON converter of the four obfuscated number types: JSON carries their plain numbers, the
// types hold only the stored forms. nlohmann finds it through the to_json / from_json overloads
// below, so every sheet row is read and written through it.
#pragma once

#include <any>
#include <optional>
#include <typeindex>
#include <variant>

#include <nlohmann/json.hpp>

#include "content/encrypted_double.h"
#include "content/encrypted_float.h"
#include "content/encrypted_int.h"
#include "content/encrypted_long.h"

namespace Tabulo {

using AnyEncrypted = std::variant<EncryptedInt, EncryptedLong, EncryptedFloat, EncryptedDouble>;

class EncryptedTypeJsonConverter {
 public:
  // True for the four types that implement IEncryptedType.
  static bool CanConvert(std::type_index objectType);

  // The obfuscated value of the token's number for one of the four types; nullopt for any other
  // type. A token that is not a number, an integer type given a fraction, or a value out of the
  // type's range raises ContentError naming the token.
  static std::optional<AnyEncrypted> ReadJson(const nlohmann::ordered_json& token,
                                              std::type_index objectType);

  // Writes the plain value as an ordinary JSON number. Anything but one of the four types raises
  // std::bad_cast.
  static void WriteJson(nlohmann::ordered_json& writer, const std::any& value);

  template <typename T>
  static T Read(const nlohmann::ordered_json& token) {
    return std::get<T>(*ReadJson(token, typeid(T)));
  }
};

void to_json(nlohmann::ordered_json& j, const EncryptedInt& v);
void to_json(nlohmann::ordered_json& j, const EncryptedLong& v);
void to_json(nlohmann::ordered_json& j, const EncryptedFloat& v);
void to_json(nlohmann::ordered_json& j, const EncryptedDouble& v);
void from_json(const nlohmann::ordered_json& j, EncryptedInt& v);
void from_json(const nlohmann::ordered_json& j, EncryptedLong& v);
void from_json(const nlohmann::ordered_json& j, EncryptedFloat& v);
void from_json(const nlohmann::ordered_json& j, EncryptedDouble& v);

}  // namespace Tabulo
