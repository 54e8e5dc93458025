/*
 * Checks a parsed JSON profile from the outside in and returns the first problem as text, or an
 * empty string. Tables of members drive the generic part: presence, type and range, then names
 * that do not belong. Only after that do the unit checks read the values, which lets them index
 * and convert members without testing again. The last rule, one unit per cell, needs all units
 * together and is therefore kept in Problem.
 */
#include "app/save_tool/profile_check.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>

#include "board/cell.h"
#include "engine/platform/text_excerpt.h"

namespace {

using Kandor::Json;

// One row of a member table: the JSON name and the kind of value TypeProblem demands for it.
struct Member {
  const char* name;
  enum Kind { Int64, Int32, Bool, Array, Any } kind;
};

constexpr Member PROFILE_MEMBERS[] = {{"coin", Member::Int64},      {"level", Member::Int32},
                                      {"removedAds", Member::Bool}, {"adsCount", Member::Int32},
                                      {"lastLogin", Member::Int64}, {"units", Member::Array}};
// The position is Any here because the JSON converter in UnitProblem decides which forms it
// accepts.
constexpr Member UNIT_MEMBERS[] = {
    {"type", Member::Int32}, {"level", Member::Int32}, {"xzPos", Member::Any}};

// Unsigned values are compared as unsigned first: 18446744073709551615 read as a signed 64-bit
// number would turn negative. That branch leaves out `low`, which suits the callers, as they pass
// 0. A fraction such as 1.0 is not an integer to the JSON library and fails.
bool FitsInteger(const Json& v, std::int64_t low, std::int64_t high) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
  return v.is_number_integer() && v.get<std::int64_t>() >= low && v.get<std::int64_t>() <= high;
}

// The type problem of one member, or empty. Counters and amounts may not be negative.
std::string TypeProblem(const Json& v, const Member& m, const std::string& name) {
  switch (m.kind) {
    case Member::Int64:
      if (!FitsInteger(v, 0, std::numeric_limits<std::int64_t>::max())) {
        return fmt::format("{} must be a whole number from 0 up, not {}", name,
                           engine::TextExcerpt::Cut(v.dump()));
      }
      break;
    case Member::Int32:
      // The upper bound keeps later narrowing exact: 2147483647 passes, 2147483648 is refused.
      if (!FitsInteger(v, 0, std::numeric_limits<std::int32_t>::max())) {
        return fmt::format("{} must be a whole number from 0 to {}, not {}", name,
                           std::numeric_limits<std::int32_t>::max(),
                           engine::TextExcerpt::Cut(v.dump()));
      }
      break;
    case Member::Bool:
      if (!v.is_boolean())
        return fmt::format("{} must be true or false, not {}", name,
                           engine::TextExcerpt::Cut(v.dump()));
      break;
    case Member::Array:
      if (!v.is_array())
        return fmt::format("{} must be a list, not {}", name, engine::TextExcerpt::Cut(v.dump()));
      break;
    case Member::Any:
      break;
  }
  return "";
}

// Missing and unknown members, then the type of each one.
template <std::size_t N>
std::string MembersProblem(const Json& object, const Member (&members)[N], const std::string& of) {
  // Filled while the table is walked, so it is complete by the time the object's own keys are
  // compared with it.
  std::set<std::string> known;
  for (const Member& m : members) {
    known.insert(m.name);
    auto it = object.find(m.name);
    // Members of a unit are named with their path, such as "units[2].level"; top-level ones stand
    // alone.
    const std::string name = of.empty() ? m.name : of + "." + m.name;
    if (it == object.end()) return fmt::format("member \"{}\" is missing", name);
    if (std::string p = TypeProblem(*it, m, name); !p.empty()) return p;
  }
  for (const auto& [key, value] : object.items()) {
    if (!known.count(key)) {
      return fmt::format("unknown member \"{}\"", of.empty() ? key : of + "." + key);
    }
  }
  return "";
}

}  // namespace

// Runs the checks for a single unit from general to specific; each step relies on the ones before
// it, so their order must stay.
std::string ProfileCheck::UnitProblem(const Json& unit, const std::string& name,
                                      const std::set<std::int32_t>& playable) {
  if (!unit.is_object())
    return fmt::format("{} must be an object, not {}", name, engine::TextExcerpt::Cut(unit.dump()));
  if (std::string p = MembersProblem(unit, UNIT_MEMBERS, name); !p.empty()) return p;
  // Indexing a const JSON object by a missing key is undefined, so this has to follow
  // MembersProblem, which proves that the key is there and holds an integer.
  const std::int64_t type = unit["type"].get<std::int64_t>();
  if (type != static_cast<int>(MonsterType::Melee) &&
      type != static_cast<int>(MonsterType::Ranged)) {
    return fmt::format("{}.type must be 0 (melee) or 1 (ranged), not {}", name, type);
  }
  const std::int64_t level = unit["level"].get<std::int64_t>();
  if (!playable.contains(static_cast<std::int32_t>(level))) {
    // Must come before the next message, which dereferences the first and last level of the set.
    if (playable.empty()) return fmt::format("{}.level: the stat sheets hold no level", name);
    return fmt::format("{}.level {} is a level the game cannot play: the stat sheets hold {} to {}",
                       name, level, *playable.begin(), *playable.rbegin());
  }
  // Optional so that a JSON null can be told apart from a real position.
  std::optional<engine::Vector2Int> cell;
  try {
    Kandor::JsonValueTypeConverter::ReadJson(unit["xzPos"], cell);
  } catch (const std::exception& e) {
    return fmt::format("{}.xzPos is not a board position: {}", name, e.what());
  }
  if (!cell) return fmt::format("{}.xzPos must be a board position, not null", name);
  if (!Cell::InMyRange(*cell)) {
    return fmt::format("{}.xzPos ({}, {}) is outside the player's half (x -2..2, z 0..3)", name,
                       cell->x, cell->y);
  }
  return "";
}

std::string ProfileCheck::Problem(const Json& profile, const std::set<std::int32_t>& playable) {
  if (!profile.is_object()) return "the profile must be a JSON object";
  if (std::string p = MembersProblem(profile, PROFILE_MEMBERS, ""); !p.empty()) return p;
  // Maps each occupied cell to the index of the unit that took it first.
  std::map<std::pair<int, int>, std::size_t> taken;
  const Json& units = profile["units"];
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::string name = fmt::format("units[{}]", i);
    if (std::string p = UnitProblem(units[i], name, playable); !p.empty()) return p;
    const engine::Vector2Int cell = units[i]["xzPos"].get<engine::Vector2Int>();
    // emplace leaves an existing entry alone and returns it: if units 0 and 2 both stand on (1,
    // 2), the second attempt yields index 0, and the message names units[0] and units[2].
    auto [it, fresh] = taken.emplace(std::pair(cell.x, cell.y), i);
    if (!fresh) {
      return fmt::format("units[{}] and {} are both on the cell ({}, {})", it->second, name, cell.x,
                         cell.y);
    }
  }
  return "";
}
