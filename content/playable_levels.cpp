/*
 * Finds the levels that have a row in both stat sheets, from the loaded dictionaries or from a
 * content asset, and maps other levels onto them. The result is an ordered set, which Nearest
 * relies on to find the neighbours of a level.
 */
#include "content/playable_levels.h"

#include <iterator>

#include "content/melee_data_sheet.h"
#include "content/ranged_data_sheet.h"
#include "content/serializable_set.h"

std::set<std::int32_t> PlayableLevels::Held() {
  std::set<std::int32_t> held;
  const auto& ranged = RangedDataSheet::GetDictionary();
  for (const auto& [level, row] : MeleeDataSheet::GetDictionary()) {
    if (ranged.contains(level)) held.insert(level);
  }
  return held;
}

std::set<std::int32_t> PlayableLevels::Held(const SerializableSet& sheets) {
  std::set<std::int32_t> melee, held;
  for (const MeleeDataSheet& row : sheets.MeleeDatas) melee.insert(row.level);
  for (const RangedDataSheet& row : sheets.RangedDatas) {
    if (melee.contains(row.level)) held.insert(row.level);
  }
  return held;
}

std::int32_t PlayableLevels::Nearest(std::int32_t level, const std::set<std::int32_t>& held) {
  if (held.empty() || held.contains(level)) return level;
  auto above = held.lower_bound(level);
  // Nothing is held below the level, and stepping back from begin would be undefined.
  if (above == held.begin()) return *above;
  auto below = std::prev(above);
  if (above == held.end()) return *below;
  // Widened: the distance between two 32-bit levels may not fit in 32 bits.
  const std::int64_t up = std::int64_t{*above} - level;
  const std::int64_t down = std::int64_t{level} - *below;
  // With 3 and 7 held, level 5 is 2 away from both; the strict comparison then picks 3.
  return up < down ? *above : *below;
}
