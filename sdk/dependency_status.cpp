/*
 * Translates a DependencyStatus to its name and back by scanning one shared table, so both
 * directions use the same spellings.
 */
#include "sdk/dependency_status.h"

#include <array>
#include <utility>

namespace {

// A new enumerator needs a row here and a larger array size; without the row its name does not
// parse.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> NAMES{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  for (const auto& [value, name] : NAMES) {
    if (value == status) return name;
  }
  // Reached only by a value without a row, so callers never get null.
  return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [value, text] : NAMES) {
    // Compares whole text, case included: "available" matches no row.
    if (name == text) return value;
  }
  return std::nullopt;
}
