/*
 * Moves numbers between JSON and the four encrypted types. On reading, the requested C++ type, not
 * the token, decides which checks apply, and the checked number is encrypted by the type's
 * constructor. On writing, the value is matched to its exact type and decrypted through the shared
 * interface. The to_json and from_json overloads at the end only forward to these two paths.
 */
#include "content/encrypted_type_json_converter.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "content/content_error.h"
#include "engine/platform/text_excerpt.h"

namespace Tabulo {
namespace {

template <typename Int>
Int ReadInteger(const nlohmann::ordered_json& token, const char* typeName) {
  // True for signed and unsigned tokens alike, but not for 3.0, which is stored as a
  // floating-point number and refused.
  if (token.is_number_integer()) {
    if (token.is_number_unsigned()) {
      // Read as unsigned so that a value above the signed 64-bit maximum cannot wrap to a negative
      // one and pass. For a 32-bit target 3000000000 exceeds 2147483647 and falls through to the
      // range error.
      auto u = token.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        return static_cast<Int>(u);
      }
    } else {
      auto s = token.get<std::int64_t>();
      if (s >= std::numeric_limits<Int>::min() && s <= std::numeric_limits<Int>::max()) {
        return static_cast<Int>(s);
      }
    }
    throw ContentError("the number " + engine::TextExcerpt::Cut(token.dump()) +
                       " is out of range for " + typeName);
  }
  throw ContentError("expected an integer for " + std::string(typeName) + ", found " +
                     engine::TextExcerpt::Cut(token.dump()));
}

// Integer tokens are accepted too, so 5 reads as 5.0.
double ReadReal(const nlohmann::ordered_json& token, const char* typeName) {
  if (!token.is_number()) {
    throw ContentError("expected a number for " + std::string(typeName) + ", found " +
                       engine::TextExcerpt::Cut(token.dump()));
  }
  return token.get<double>();
}

}  // namespace

bool EncryptedTypeJsonConverter::CanConvert(std::type_index objectType) {
  return objectType == typeid(EncryptedInt) || objectType == typeid(EncryptedLong) ||
         objectType == typeid(EncryptedFloat) || objectType == typeid(EncryptedDouble);
}

std::optional<AnyEncrypted> EncryptedTypeJsonConverter::ReadJson(
    const nlohmann::ordered_json& token, std::type_index objectType) {
  if (objectType == typeid(EncryptedInt)) {
    return EncryptedInt(ReadInteger<std::int32_t>(token, "a 32-bit integer"));
  }
  if (objectType == typeid(EncryptedLong)) {
    return EncryptedLong(ReadInteger<std::int64_t>(token, "a 64-bit integer"));
  }
  if (objectType == typeid(EncryptedFloat)) {
    return EncryptedFloat(static_cast<float>(ReadReal(token, "a single")));
  }
  if (objectType == typeid(EncryptedDouble)) {
    return EncryptedDouble(ReadReal(token, "a double"));
  }
  // Read dereferences this result without a check, so it may be used only with the four types
  // above.
  return std::nullopt;
}

void EncryptedTypeJsonConverter::WriteJson(nlohmann::ordered_json& writer, const std::any& value) {
  const IEncryptedType* v = nullptr;
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and needs the exact
  // type, so at most one of these four matches. The pointer refers into the caller's any and is
  // used only during this call.
  if (auto* i = std::any_cast<EncryptedInt>(&value)) v = i;
  if (auto* l = std::any_cast<EncryptedLong>(&value)) v = l;
  if (auto* f = std::any_cast<EncryptedFloat>(&value)) v = f;
  if (auto* d = std::any_cast<EncryptedDouble>(&value)) v = d;
  if (!v) throw std::bad_cast();
  // Assigns the plain number itself; assigning the encrypted object would come back here through
  // to_json.
  std::visit([&writer](auto plain) { writer = plain; }, v->Decrypt());
}

void to_json(nlohmann::ordered_json& j, const EncryptedInt& v) {
  EncryptedTypeJsonConverter::WriteJson(j, v);
}
void to_json(nlohmann::ordered_json& j, const EncryptedLong& v) {
  EncryptedTypeJsonConverter::WriteJson(j, v);
}
void to_json(nlohmann::ordered_json& j, const EncryptedFloat& v) {
  EncryptedTypeJsonConverter::WriteJson(j, v);
}
void to_json(nlohmann::ordered_json& j, const EncryptedDouble& v) {
  EncryptedTypeJsonConverter::WriteJson(j, v);
}
void from_json(const nlohmann::ordered_json& j, EncryptedInt& v) {
  // The target is assigned only after the read succeeds, so a ContentError leaves its old value in
  // place.
  v = EncryptedTypeJsonConverter::Read<EncryptedInt>(j);
}
void from_json(const nlohmann::ordered_json& j, EncryptedLong& v) {
  v = EncryptedTypeJsonConverter::Read<EncryptedLong>(j);
}
void from_json(const nlohmann::ordered_json& j, EncryptedFloat& v) {
  v = EncryptedTypeJsonConverter::Read<EncryptedFloat>(j);
}
void from_json(const nlohmann::ordered_json& j, EncryptedDouble& v) {
  v = EncryptedTypeJsonConverter::Read<EncryptedDouble>(j);
}

}  // namespace Tabulo
