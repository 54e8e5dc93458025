// Validation of a profile a player or tester hands to the save tool: every member present with the
// right type, and an army that the board can hold. Stricter than loading, which forgives missing
// members, because an imported profile replaces the real one.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "persistence/json_value_type_converter.h"

class ProfileCheck {
 public:
  ProfileCheck() = delete;

  // Empty when the profile is valid; otherwise the first problem, naming the member. A unit level
  // must be one of `playable`, the levels both stat sheets hold: a unit of another level has no
  // stats to fight with.
  static std::string Problem(const Kandor::Json& profile, const std::set<std::int32_t>& playable);

 private:
  static std::string UnitProblem(const Kandor::Json& unit, const std::string& name,
                                 const std::set<std::int32_t>& playable);
};
