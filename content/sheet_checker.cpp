/*
 * Runs one templated pass over a sheet's rows and returns its findings as text: faults of single
 * rows first, in row order, then the gaps in ascending level order. For a whole set, the melee
 * findings come before the ranged ones.
 */
#include "content/sheet_checker.h"

#include <map>

#include <fmt/format.h>

#include "content/monster_resource.h"

namespace {

template <typename Row>
std::vector<std::string> CheckRows(const std::vector<Row>& rows) {
  std::vector<std::string> problems;
  std::map<std::int32_t, int> seen;
  for (const Row& row : rows) {
    if (row.level < 0)
      problems.push_back(fmt::format("{}: level {} is below 0", Row::SHEET_NAME, row.level));
    // Testing for exactly 2 reports a repeated level once, however often it recurs: three rows of
    // level 4 give one line, not two.
    if (++seen[row.level] == 2) {
      problems.push_back(fmt::format("{}: repeated level {}", Row::SHEET_NAME, row.level));
    }
  }
  for (std::int32_t level = 0; level < MonsterResource::HERO_LEVELS; ++level) {
    if (!seen.contains(level)) {
      problems.push_back(fmt::format("{}: level {} is missing", Row::SHEET_NAME, level));
    }
  }
  return problems;
}

}  // namespace

std::vector<std::string> SheetChecker::Check(const std::vector<MeleeDataSheet>& rows) {
  return CheckRows(rows);
}

std::vector<std::string> SheetChecker::Check(const std::vector<RangedDataSheet>& rows) {
  return CheckRows(rows);
}

std::vector<std::string> SheetChecker::Check(const SerializableSet& set) {
  std::vector<std::string> problems = Check(set.MeleeDatas);
  for (std::string& p : Check(set.RangedDatas)) problems.push_back(std::move(p));
  return problems;
}
