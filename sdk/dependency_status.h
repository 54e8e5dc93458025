// The analytics SDK's answer to its dependency check.
#pragma once

#include <optional>
#include <string_view>

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);
// By its name ("Available", "UnavailableOther", ...); none for an unknown name.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);
