/*
 * Checks the whole level catalogue against the stat sheets and prints the findings. Both assets
 * are loaded first, and the levels that have a melee or ranged row are handed to LevelChecker,
 * whose reports are printed one by one. The exit status depends on how many levels broke a rule,
 * not on how many violations they had.
 */
#include "app/content_tool/level_commands.h"

#include <algorithm>
#include <exception>
#include <set>

#include "app/content_tool/tool_output.h"
#include "content/asset_locator.h"
#include "content/level_checker.h"
#include "content/serializable_set.h"
#include "persistence/user_data.h"

namespace level_commands {
namespace {

// A broken layout of thousands of enemies would bury every other level under its lines.
constexpr std::size_t MAX_LISTED_VIOLATIONS = 20;

template <typename Row>
std::set<std::int32_t> Levels(const std::vector<Row>& rows) {
  // A set, so repeated rows for a level count once and gaps between levels stay visible.
  std::set<std::int32_t> levels;
  for (const Row& row : rows) levels.insert(row.level);
  return levels;
}

// The win reward of a level index, as the profile pays it.
std::int64_t WinReward(int levelIndex) {
  // A fresh profile is enough: nothing but its level is set before the reward is asked for.
  UserData profile;
  profile.level = levelIndex;
  return profile.GetReward(true);
}

std::string Enemies(const LevelReport& r) {
  return fmt::format("{} {} ({} melee, {} ranged)", r.melee + r.ranged,
                     r.melee + r.ranged == 1 ? "enemy" : "enemies", r.melee, r.ranged);
}

}  // namespace

int Check() {
  LevelResource levels;
  SerializableSet sheets;
  try {
    levels = LevelResource::Load(AssetLocator::File(AssetLocator::LEVELS_FILE));
    sheets = SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Without this an empty catalogue would end as "0 with violations" and pass.
  if (levels.levels.empty()) return Fail("the level catalogue holds no layout");
  int broken = 0;
  for (const LevelReport& r :
       LevelChecker::Check(levels, Levels(sheets.MeleeDatas), Levels(sheets.RangedDatas))) {
    // Shown numbers start at 1 and the profile's level at 0, hence the minus one.
    fmt::print("LEVEL {}: {}, worth {}, win reward {}\n", r.shownNumber, Enemies(r), r.worth,
               WinReward(r.shownNumber - 1));
    // With 25 violations, 20 are printed and the line after them says 5 more.
    const std::size_t listed = std::min(r.violations.size(), MAX_LISTED_VIOLATIONS);
    for (std::size_t i = 0; i < listed; ++i) fmt::print("  violation: {}\n", r.violations[i]);
    if (listed < r.violations.size()) {
      fmt::print("  ... and {} more violations\n", r.violations.size() - listed);
    }
    broken += r.violations.empty() ? 0 : 1;
  }
  fmt::print("levels: {} layouts, {} with violations\n", levels.levels.size(), broken);
  return broken == 0 ? EXIT_OK : EXIT_FAILED;
}

}  // namespace level_commands
