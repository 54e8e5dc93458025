/*
 * Repairs a saved army in two passes. The first corrects levels and lets units keep valid cells;
 * the second moves the rest to free cells. Moving waits until all records are read, so a moved
 * unit cannot take a cell that a later record rightfully holds.
 */
#include "flow/army_placement.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "board/cell.h"
#include "content/playable_levels.h"

namespace {

std::string Describe(const MonsterIngameData& unit) {
  return fmt::format("{} L{} at ({}, {})", unit.type == MonsterType::Melee ? "melee" : "ranged",
                     unit.level, unit.xzPos.x, unit.xzPos.y);
}

}  // namespace

ArmyPlacement::Result ArmyPlacement::Place(const std::vector<MonsterIngameData>& saved,
                                           const std::set<std::int32_t>& held) {
  Result result;
  std::vector<engine::Vector2Int> taken;
  std::vector<std::optional<MonsterIngameData>> placed;
  std::vector<std::size_t> homeless;
  for (const MonsterIngameData& record : saved) {
    MonsterIngameData unit = record;
    unit.level = PlayableLevels::Nearest(record.level, held);
    if (unit.level != record.level) {
      result.faults.push_back(
          fmt::format("saved unit {}: level {} has no stats; played at level {}", Describe(record),
                      record.level, unit.level));
    }
    const bool onMyHalf = Cell::InMyRange(unit.xzPos);
    if (onMyHalf && std::find(taken.begin(), taken.end(), unit.xzPos) == taken.end()) {
      taken.push_back(unit.xzPos);
      placed.emplace_back(unit);
      continue;
    }
    if (onMyHalf) {
      result.faults.push_back(
          fmt::format("saved unit {} shares its cell with another; it is moved", Describe(record)));
    } else {
      result.enemyZone.push_back(Describe(record));
    }
    // Remembers the unit's index in placed, where it keeps its turn in the saved order while it
    // waits for a cell.
    homeless.push_back(placed.size());
    placed.emplace_back(unit);
  }

  std::vector<engine::Vector2Int> free = Cell::AllMyPos();
  std::erase_if(free, [&](const engine::Vector2Int& cell) {
    return std::find(taken.begin(), taken.end(), cell) != taken.end();
  });
  for (std::size_t i : homeless) {
    if (free.empty()) {
      result.faults.push_back(
          fmt::format("saved unit {}: no free cell is left; it is left out", Describe(*placed[i])));
      // Emptied rather than erased, so the indexes still in homeless stay valid.
      placed[i].reset();
      continue;
    }
    placed[i]->xzPos = free.front();
    // Removing the cell gives the next homeless unit a different one.
    free.erase(free.begin());
  }
  for (const std::optional<MonsterIngameData>& unit : placed) {
    if (unit) result.army.push_back(*unit);
  }
  // Compares the whole list, so a new level, a moved unit or a dropped one all count.
  result.changed = result.army != saved;
  return result;
}
