// JSON for the engine's small value types. Integer vectors are written with their components as
// decimal strings ({"x":"-2","y":"0"}) and read from strings or numbers; the other types use the
// engine's own object form. Hooked into nlohmann's serializer below, so any record field of these
// types goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace Kandor {

using Json = nlohmann::ordered_json;

// Raised when a JSON value cannot become the type asked for.
class JsonSerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonValueTypeConverter {
 public:
  JsonValueTypeConverter() = delete;

  // The nine supported types, in this order.
  template <typename T>
  static constexpr bool CanConvert() {
    return IsOneOf<T, engine::Color, engine::Color32, engine::Matrix4x4, engine::Quaternion,
                   engine::Vector2, engine::Vector3, engine::Vector4, engine::Vector2Int,
                   engine::Vector3Int>();
  }

  static void WriteJson(Json& out, const engine::Vector2Int& value);
  static void WriteJson(Json& out, const engine::Vector3Int& value);
  static void WriteJson(Json& out, const engine::Vector2& value);
  static void WriteJson(Json& out, const engine::Vector3& value);
  static void WriteJson(Json& out, const engine::Vector4& value);
  static void WriteJson(Json& out, const engine::Quaternion& value);
  static void WriteJson(Json& out, const engine::Matrix4x4& value);
  static void WriteJson(Json& out, const engine::Color& value);
  static void WriteJson(Json& out, const engine::Color32& value);

  // Null reads as absent; an object as the value; any other token fails.
  static void ReadJson(const Json& in, std::optional<engine::Vector2Int>& out);
  static void ReadJson(const Json& in, std::optional<engine::Vector3Int>& out);
  static void ReadJson(const Json& in, std::optional<engine::Vector2>& out);
  static void ReadJson(const Json& in, std::optional<engine::Vector3>& out);
  static void ReadJson(const Json& in, std::optional<engine::Vector4>& out);
  static void ReadJson(const Json& in, std::optional<engine::Quaternion>& out);
  static void ReadJson(const Json& in, std::optional<engine::Matrix4x4>& out);
  static void ReadJson(const Json& in, std::optional<engine::Color>& out);
  static void ReadJson(const Json& in, std::optional<engine::Color32>& out);

  // A 32-bit integer from a JSON number or a JSON string holding a decimal integer.
  static std::int32_t ReadInt32(const Json& object, const char* name);

 private:
  template <typename T, typename... Ts>
  static constexpr bool IsOneOf() {
    return (std::is_same_v<T, Ts> || ...);
  }
  static void WriteJson(Json& out, const char* name, std::int32_t value);
};

}  // namespace Kandor

namespace nlohmann {

template <typename T>
struct adl_serializer<T, std::enable_if_t<Kandor::JsonValueTypeConverter::CanConvert<T>()>> {
  static void to_json(Kandor::Json& j, const T& value) {
    Kandor::JsonValueTypeConverter::WriteJson(j, value);
  }
  static void from_json(const Kandor::Json& j, T& value) {
    std::optional<T> read;
    Kandor::JsonValueTypeConverter::ReadJson(j, read);
    if (!read)
      throw Kandor::JsonSerializationError("Error converting value null to an engine value type");
    value = *read;
  }
};

}  // namespace nlohmann
