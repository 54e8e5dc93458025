// Validation of a profile a player or tester hands to the save tool: every member present with the
// right type, and an army that the board can hold. Stricter than loading, which forgives missing
// members, because an imported profile replaces the real one.
#pragma once

#include <string>

#include "persistence/json_value_type_converter.h"

class ProfileCheck {
 public:
  ProfileCheck() = delete;

  // Levels above this are refused: far beyond any hero rig, and it keeps every price finite.
  static constexpr int MAX_UNIT_LEVEL = 30;

  // Empty when the profile is valid; otherwise the first problem, naming the member.
  static std::string Problem(const Kandor::Json& profile);

 private:
  static std::string UnitProblem(const Kandor::Json& unit, const std::string& name);
};
