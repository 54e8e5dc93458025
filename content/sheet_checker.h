// Checks a stat sheet before it is shipped or written as an override: every hero level from 0 to
// MonsterResource::HERO_LEVELS - 1 present, none repeated, none negative. The game itself only
// refuses repeats (at load); a gap would fail later, when a unit of that level appears.
#pragma once

#include <string>
#include <vector>

#include "content/serializable_set.h"

class SheetChecker {
 public:
  // One line per problem, each naming the sheet and the level; empty when the rows are sound.
  static std::vector<std::string> Check(const std::vector<MeleeDataSheet>& rows);
  static std::vector<std::string> Check(const std::vector<RangedDataSheet>& rows);
  static std::vector<std::string> Check(const SerializableSet& set);
};
