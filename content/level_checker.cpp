#include "content/level_checker.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "board/cell.h"

namespace {

// Unit levels stay far below this; a wilder level is reported, not shifted out of range.
constexpr std::int32_t MAX_WEIGHED_LEVEL = 62;

std::string Describe(const MonsterIngameData& e) {
  return fmt::format("{} L{} at ({}, {})", e.type == MonsterType::Melee ? "melee" : "ranged",
                     e.level, e.xzPos.x, e.xzPos.y);
}

bool InKindRows(const MonsterIngameData& e) {
  const auto& cells = Cell::GetEnemyPos(e.type);
  return std::find(cells.begin(), cells.end(), e.xzPos) != cells.end();
}

}  // namespace

std::int64_t LevelChecker::Worth(const LevelData& level) {
  std::int64_t worth = 0;
  for (const MonsterIngameData& e : level.enemies) {
    if (e.level < 0 || e.level > MAX_WEIGHED_LEVEL) continue;
    // Two level-62 enemies already pass the 64-bit range: the sum stops at its top.
    if (__builtin_add_overflow(worth, std::int64_t{1} << e.level, &worth)) return MAX_WORTH;
  }
  return worth;
}

LevelReport LevelChecker::Check(const LevelData& level, int levelIndex,
                                const std::set<std::int32_t>& meleeLevels,
                                const std::set<std::int32_t>& rangedLevels) {
  LevelReport report;
  report.shownNumber = levelIndex + 1;
  report.worth = Worth(level);
  if (level.enemies.empty()) report.violations.push_back("no enemy");
  if (report.worth == MAX_WORTH) {
    report.violations.push_back("the layout is worth more than a 64-bit count of level-0 units");
  }
  // The first enemy on each cell: every later one is reported once against it, so a layout of
  // thousands of enemies on one cell gives as many lines, not one per pair.
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> firstOnCell;
  for (std::size_t i = 0; i < level.enemies.size(); ++i) {
    const MonsterIngameData& e = level.enemies[i];
    (e.type == MonsterType::Melee ? report.melee : report.ranged)++;
    if (!Cell::InEnemyRange(e.xzPos)) {
      report.violations.push_back(Describe(e) + " is outside the enemy half");
    } else if (!InKindRows(e)) {
      report.violations.push_back(Describe(e) +
                                  " is not on its kind's rows (melee 4-5, ranged 6-7)");
    }
    auto [first, fresh] = firstOnCell.emplace(std::pair(e.xzPos.x, e.xzPos.y), i);
    if (!fresh) {
      report.violations.push_back(Describe(e) + " shares its cell with " +
                                  Describe(level.enemies[first->second]));
    }
    if (!meleeLevels.contains(e.level) || !rangedLevels.contains(e.level)) {
      report.violations.push_back(Describe(e) + ": level " + std::to_string(e.level) +
                                  " is missing from a stat sheet");
    }
  }
  return report;
}

std::vector<LevelReport> LevelChecker::Check(const LevelResource& resource,
                                             const std::set<std::int32_t>& meleeLevels,
                                             const std::set<std::int32_t>& rangedLevels) {
  std::vector<LevelReport> reports;
  for (std::size_t i = 0; i < resource.levels.size(); ++i) {
    reports.push_back(Check(resource.levels[i], static_cast<int>(i), meleeLevels, rangedLevels));
  }
  return reports;
}
