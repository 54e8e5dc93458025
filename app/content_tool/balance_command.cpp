/*
 * Duels units built from the shipped data sheets against each other, prints one table row per
 * level and counts each broken balance rule. The sheets must be loaded into the static
 * dictionaries first, because the stat lookups read from there. A looked-up row becomes a placed
 * duel unit, and two helpers line such units up and ask DuelSimulation for a win rate. The count
 * of broken rules decides the exit status.
 */
#include "app/content_tool/balance_command.h"

#include <exception>

#include "app/content_tool/duel_simulation.h"
#include "app/content_tool/tool_output.h"
#include "board/cell.h"
#include "content/asset_locator.h"
#include "content/monster_resource.h"
#include "content/serializable_set.h"

namespace balance_command {
namespace {

struct Stats {
  std::int64_t hp;
  std::int32_t damage;
};

Stats StatsOf(MonsterType kind, int level) {
  if (kind == MonsterType::Melee) {
    auto row = MeleeDataSheet::Get(level);
    return {row.hp, row.damage};
  }
  auto row = RangedDataSheet::Get(level);
  return {row.hp, row.damage};
}

// The duel is flat: the cell's world x and z are kept and the height is dropped.
DuelUnit At(MonsterType kind, int level, engine::Vector2Int cell, int side) {
  Stats s = StatsOf(kind, level);
  engine::Vector3 world = Cell::ToRealPos(cell);
  return {kind, s.hp, s.damage, {world.x, world.z}, side};
}

// Each kind on its own rows: melee on the front rows, ranged on the back rows.
double MergeDuel(MonsterType kind, int level, int trials) {
  // The single unit of level + 1 stands in column 0 and the pair in columns -1 and 1, so neither
  // of the two is nearer to it.
  const bool melee = kind == MonsterType::Melee;
  const int mine = melee ? 3 : 0;
  const int theirs = melee ? 4 : 6;
  return DuelSimulation::WinRate(
      {At(kind, level + 1, {0, mine}, 0), At(kind, level, {-1, theirs}, 1),
       At(kind, level, {1, theirs}, 1)},
      trials);
}

// For information only: the rate is printed, but no rule counts it.
double KindDuel(int level, int trials) {
  return DuelSimulation::WinRate(
      {At(MonsterType::Melee, level, {0, 3}, 0), At(MonsterType::Ranged, level, {0, 6}, 1)},
      trials);
}

}  // namespace

int Run(int trials) {
  // The asset alone: the balance is a property of what ships, not of an override.
  SerializableSet set;
  try {
    set = SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE));
    MeleeDataSheet::SetDictionary(MeleeDataSheet::BuildDictionary(set.MeleeDatas));
    RangedDataSheet::SetDictionary(RangedDataSheet::BuildDictionary(set.RangedDatas));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  int failures = 0;
  fmt::print("level | melee L+1 vs 2 x L | ranged L+1 vs 2 x L | melee vs ranged, same level\n");
  for (int level = 0; level < MonsterResource::HERO_LEVELS; ++level) {
    // A level that throws costs one failure and its own row; the loop goes on to the other levels.
    try {
      Stats m = StatsOf(MonsterType::Melee, level);
      Stats r = StatsOf(MonsterType::Ranged, level);
      std::string merge = "-";
      std::string rangedMerge = "-";
      // The top level has nothing to merge into, so its merge columns keep the dash.
      if (level + 1 < MonsterResource::HERO_LEVELS) {
        double a = MergeDuel(MonsterType::Melee, level, trials);
        double b = MergeDuel(MonsterType::Ranged, level, trials);
        // Each comparison adds 0 or 1. The unrounded rate is tested, so 0.948 prints as "95%
        // FAIL".
        failures += (a < MIN_MERGE_WIN_RATE) + (b < MIN_MERGE_WIN_RATE);
        merge = fmt::format("{:.0f}%{}", a * 100, a < MIN_MERGE_WIN_RATE ? " FAIL" : "");
        rangedMerge = fmt::format("{:.0f}%{}", b * 100, b < MIN_MERGE_WIN_RATE ? " FAIL" : "");
      }
      // Both comparisons are strict: equal hit points or equal damage break the rule.
      const bool trades = r.hp < m.hp && r.damage > m.damage;
      failures += !trades;
      fmt::print("L{:<4} | {:<18} | {:<19} | melee wins {:.0f}% (hp {}/{}, damage {}/{}){}\n",
                 level, merge, rangedMerge, KindDuel(level, trials) * 100, m.hp, r.hp, m.damage,
                 r.damage, trades ? "" : " FAIL: ranged must trade hit points for damage");
    } catch (const std::exception& e) {
      ++failures;
      fmt::print("L{:<4} | FAIL: {}\n", level, e.what());
    }
  }
  fmt::print("{}\n", failures == 0 ? "balance: every rule holds"
                                   : fmt::format("balance: {} rule(s) broken", failures));
  return failures == 0 ? EXIT_OK : EXIT_FAILED;
}

}  // namespace balance_command
