// The stored JSON form of the profile and of its saved army.
#include <fmt/format.h>
#include <charconv>
#include <limits>

#include "engine/platform/text_excerpt.h"
#include "persistence/user_data.h"

using Kandor::Json;
using Kandor::JsonSerializationError;

namespace {

// Names the member, the type it should have and the value found, cut short so that a large value
// does not swell the message.
[[noreturn]] void WrongType(const char* name, const char* expected, const Json& value) {
  throw JsonSerializationError(fmt::format("Error converting member \"{}\" to {}: {} is {}", name,
                                           expected, engine::TextExcerpt::Cut(value.dump()),
                                           value.type_name()));
}

// Leaves `out` at its fresh value when the member is missing.
template <typename Int>
void ReadInteger(const Json& j, const char* name, Int& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  const Json& v = *it;
  // The JSON library keeps non-negative numbers it parses as unsigned, and one above the signed
  // 64-bit range would turn negative if read as signed, so that case is compared unsigned. For a
  // 32-bit member, 3000000000 is refused in the first branch and -5 passes in the second. A
  // fraction such as 1.0 is not an integer to the library and is refused too.
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<Int>::max())
                        : v.is_number_integer() &&
                              v.get<std::int64_t>() >= std::numeric_limits<Int>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<Int>::max();
  if (!fits) WrongType(name, sizeof(Int) == 8 ? "a 64-bit integer" : "a 32-bit integer", v);
  out = static_cast<Int>(v.get<std::int64_t>());
}

void ReadBool(const Json& j, const char* name, bool& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  // Numbers are not taken for switches: 0 or 1 raises here.
  if (!it->is_boolean()) WrongType(name, "a boolean", *it);
  out = it->get<bool>();
}

Json UnitToJson(const MonsterIngameData& unit) {
  Json j = Json::object();
  j["type"] = static_cast<int>(unit.type);
  j["level"] = unit.level;
  j["xzPos"] = unit.xzPos;
  return j;
}

MonsterIngameData UnitFromJson(const Json& j) {
  if (!j.is_object()) WrongType("units", "a unit object", j);
  MonsterIngameData unit;
  std::int32_t type = static_cast<std::int32_t>(unit.type);
  ReadInteger(j, "type", type);
  // Checked before the cast, so an unknown number cannot become a MonsterType. A missing member
  // leaves the fresh unit's kind, which passes through the same test.
  if (type != static_cast<int>(MonsterType::Melee) &&
      type != static_cast<int>(MonsterType::Ranged)) {
    throw JsonSerializationError(fmt::format("Unknown unit kind {}", type));
  }
  unit.type = static_cast<MonsterType>(type);
  ReadInteger(j, "level", unit.level);
  if (auto it = j.find("xzPos"); it != j.end()) unit.xzPos = it->get<engine::Vector2Int>();
  return unit;
}

void AppendInteger(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
  // zero, so the text is taken up to end.ptr.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

}  // namespace

// Adds to what out already holds and does not clear it. Nothing needs escaping, as the names are
// fixed and the values are integers and booleans. A member added, moved or renamed here needs the
// same change in to_json, or the two texts part.
void AppendJson(std::string& out, const UserData& data) {
  // Member for member what to_json builds; the cell's coordinates are decimal strings, as the
  // value-type converter writes them.
  out += "{\"coin\":";
  AppendInteger(out, data.coin);
  out += ",\"level\":";
  AppendInteger(out, data.level);
  out += data.removedAds ? ",\"removedAds\":true" : ",\"removedAds\":false";
  out += ",\"adsCount\":";
  AppendInteger(out, data.adsCount);
  out += ",\"lastLogin\":";
  AppendInteger(out, data.lastLogin);
  out += ",\"units\":[";
  for (std::size_t i = 0; i < data.units.size(); ++i) {
    const MonsterIngameData& unit = data.units[i];
    // The comma comes before each unit but the first, so an empty army gives [] and a list has no
    // trailing comma.
    out += i ? ",{\"type\":" : "{\"type\":";
    AppendInteger(out, static_cast<int>(unit.type));
    out += ",\"level\":";
    AppendInteger(out, unit.level);
    out += ",\"xzPos\":{\"x\":\"";
    AppendInteger(out, unit.xzPos.x);
    out += "\",\"y\":\"";
    AppendInteger(out, unit.xzPos.y);
    out += "\"}}";
  }
  out += "]}";
}

void to_json(Json& j, const UserData& data) {
  // Members are set in the order AppendJson writes them.
  j = Json::object();
  j["coin"] = data.coin;
  j["level"] = data.level;
  j["removedAds"] = data.removedAds;
  j["adsCount"] = data.adsCount;
  j["lastLogin"] = data.lastLogin;
  Json units = Json::array();
  for (const MonsterIngameData& unit : data.units) units.push_back(UnitToJson(unit));
  j["units"] = std::move(units);
}

// Fills data member by member, so a raise part-way leaves the earlier members already changed.
// Members with other names are ignored.
void from_json(const Json& j, UserData& data) {
  if (!j.is_object()) WrongType("(record)", "UserData", j);
  ReadInteger(j, "coin", data.coin);
  ReadInteger(j, "level", data.level);
  ReadBool(j, "removedAds", data.removedAds);
  ReadInteger(j, "adsCount", data.adsCount);
  ReadInteger(j, "lastLogin", data.lastLogin);
  if (auto it = j.find("units"); it != j.end()) {
    if (!it->is_array()) WrongType("units", "a list of units", *it);
    // The stored list replaces the units data had; without this they would stay in front of it.
    // When the member is missing, they are kept.
    data.units.clear();
    for (const Json& unit : *it) data.units.push_back(UnitFromJson(unit));
  }
}
