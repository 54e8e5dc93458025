/*
 * Converts the engine's vectors, quaternions, matrices and colours to and from JSON objects with
 * one member per component. Each ReadJson empties its result first, stops there on null, and sets
 * it only after every member has been read, so a failed read leaves it empty. Members it does not
 * ask for are ignored. Float components must be JSON numbers, while integer ones go through
 * ReadInt32, which takes decimal strings as well.
 */
#include "persistence/json_value_type_converter.h"

#include <charconv>
#include <limits>
#include <string>

#include <fmt/format.h>
#include "engine/platform/text_excerpt.h"

namespace Kandor {
namespace {

constexpr const char* UNEXPECTED_TOKEN =
    "Unexpected token or value when parsing an engine value type. Token: {}, Value: {}";

// True when the value is an object to read; false for null; throws for any other token.
bool ExpectObject(const Json& in) {
  if (in.is_null()) return false;
  if (!in.is_object()) {
    throw JsonSerializationError(
        fmt::format(UNEXPECTED_TOKEN, in.type_name(), engine::TextExcerpt::Cut(in.dump())));
  }
  return true;
}

// Uses find because nlohmann's const operator[] must not be called with an absent key. The result
// refers into the object, so it must not outlive it. A member holding null counts as present and
// is left to the caller's type check.
const Json& Member(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) {
    throw JsonSerializationError(fmt::format("Required member \"{}\" is missing", name));
  }
  return *it;
}

// Takes integer and floating-point JSON numbers, so 1 and 1.0 read alike, but the string "1"
// throws. Doubles are narrowed to float and may lose digits.
float ReadFloat(const Json& object, const char* name) {
  const Json& v = Member(object, name);
  if (!v.is_number()) {
    throw JsonSerializationError(
        fmt::format("Member \"{}\" must be a number, but is {}", name, v.type_name()));
  }
  return v.get<float>();
}

// N comes from the name array, so its length decides how many components are written: XY covers
// value[0] and value[1]. It must not exceed the component count of V.
template <typename V, std::size_t N>
void WriteFloats(Json& out, const V& value, const char* const (&names)[N]) {
  out = Json::object();
  for (std::size_t i = 0; i < N; ++i) out[names[i]] = value[static_cast<int>(i)];
}

template <typename V, std::size_t N>
V ReadFloats(const Json& in, const char* const (&names)[N]) {
  V value{};
  for (std::size_t i = 0; i < N; ++i) value[static_cast<int>(i)] = ReadFloat(in, names[i]);
  return value;
}

// Position in these arrays is the component index, and ordered_json keeps insertion order, so
// reordering the names would swap components and change the written text.
constexpr const char* XY[] = {"x", "y"};
constexpr const char* XYZ[] = {"x", "y", "z"};
constexpr const char* XYZW[] = {"x", "y", "z", "w"};

// Matrix members e<row><column>; glm stores columns, so element (row, column) is m[column][row].
std::string MatrixMember(int row, int column) {
  return fmt::format("e{}{}", row, column);
}

}  // namespace

std::int32_t JsonValueTypeConverter::ReadInt32(const Json& object, const char* name) {
  const Json& v = Member(object, name);
  // True for unsigned storage too. A number written with a fraction, even 1.0, is held as floating
  // point and ends at the throw below.
  if (v.is_number_integer()) {
    // Both signed and unsigned storage: compare in the widest type before narrowing.
    bool fits =
        v.is_number_unsigned()
            ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
            : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                  v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    // 2147483647 passes; 2147483648 does not fit and goes on to the throw instead of wrapping to a
    // negative number.
    if (fits) return static_cast<std::int32_t>(v.get<std::int64_t>());
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" gives 12 with end short of
    // the text's end and is refused. It takes no leading space or plus sign, and reports
    // "2147483648" as out of range.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return value;
  }
  throw JsonSerializationError(fmt::format("Member \"{}\" is not a 32-bit integer: {}", name,
                                           engine::TextExcerpt::Cut(v.dump())));
}

void JsonValueTypeConverter::WriteJson(Json& out, const char* name, std::int32_t value) {
  out[name] = std::to_string(value);
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Vector2Int& value) {
  out = Json::object();
  WriteJson(out, "x", value.x);
  WriteJson(out, "y", value.y);
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Vector3Int& value) {
  out = Json::object();
  WriteJson(out, "x", value.x);
  WriteJson(out, "y", value.y);
  WriteJson(out, "z", value.z);
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Vector2& value) {
  WriteFloats(out, value, XY);
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Vector3& value) {
  WriteFloats(out, value, XYZ);
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Vector4& value) {
  WriteFloats(out, value, XYZW);
}

// Components go by name, not by index, because glm can be configured to store w before x.
void JsonValueTypeConverter::WriteJson(Json& out, const engine::Quaternion& value) {
  out = Json::object({{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}});
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Matrix4x4& value) {
  out = Json::object();
  for (int row = 0; row < 4; ++row) {
    // The element in row 0, column 3 is value[3][0] and is written as e03.
    for (int column = 0; column < 4; ++column) out[MatrixMember(row, column)] = value[column][row];
  }
}

void JsonValueTypeConverter::WriteJson(Json& out, const engine::Color& value) {
  out = Json::object({{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}});
}

// Channels go out as JSON numbers, unlike the integer vectors' strings; the reader takes both.
void JsonValueTypeConverter::WriteJson(Json& out, const engine::Color32& value) {
  out = Json::object({{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}});
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Vector2Int>& out) {
  out.reset();
  if (ExpectObject(in)) out = engine::Vector2Int(ReadInt32(in, "x"), ReadInt32(in, "y"));
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Vector3Int>& out) {
  out.reset();
  if (ExpectObject(in)) {
    out = engine::Vector3Int(ReadInt32(in, "x"), ReadInt32(in, "y"), ReadInt32(in, "z"));
  }
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Vector2>& out) {
  out.reset();
  if (ExpectObject(in)) out = ReadFloats<engine::Vector2>(in, XY);
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Vector3>& out) {
  out.reset();
  if (ExpectObject(in)) out = ReadFloats<engine::Vector3>(in, XYZ);
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Vector4>& out) {
  out.reset();
  if (ExpectObject(in)) out = ReadFloats<engine::Vector4>(in, XYZW);
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Quaternion>& out) {
  out.reset();
  if (ExpectObject(in)) {
    // glm's constructor takes w first.
    out = engine::Quaternion(ReadFloat(in, "w"), ReadFloat(in, "x"), ReadFloat(in, "y"),
                             ReadFloat(in, "z"));
  }
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Matrix4x4>& out) {
  out.reset();
  if (!ExpectObject(in)) return;
  engine::Matrix4x4 m(0.0f);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The temporary name string lives until the end of this statement, so the pointer stays
      // valid during the read.
      m[column][row] = ReadFloat(in, MatrixMember(row, column).c_str());
    }
  }
  out = m;
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Color>& out) {
  out.reset();
  if (ExpectObject(in)) {
    out = engine::Color{ReadFloat(in, "r"), ReadFloat(in, "g"), ReadFloat(in, "b"),
                        ReadFloat(in, "a")};
  }
}

void JsonValueTypeConverter::ReadJson(const Json& in, std::optional<engine::Color32>& out) {
  out.reset();
  if (!ExpectObject(in)) return;
  // Checks the range before narrowing, since the cast alone would turn 256 into 0 and -1 into 255.
  auto channel = [&](const char* name) {
    std::int32_t v = ReadInt32(in, name);
    if (v < 0 || v > 255) {
      throw JsonSerializationError(fmt::format("Member \"{}\" is not a byte: {}", name, v));
    }
    return static_cast<std::uint8_t>(v);
  };
  out = engine::Color32{channel("r"), channel("g"), channel("b"), channel("a")};
}

}  // namespace Kandor
