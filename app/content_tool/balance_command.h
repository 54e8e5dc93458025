// `mergeforge-content balance`: duels from the asset's sheets that show a merge is worth it.
#pragma once

namespace balance_command {

// For every level L: one unit of L + 1 against two of L, per kind, must win at least
// MIN_MERGE_WIN_RATE of the duels; a ranged hero must have fewer hit points and more damage than
// a melee hero of its level. Prints a table; non-zero when a rule fails.
int Run(int trials);

inline constexpr double MIN_MERGE_WIN_RATE = 0.95;
inline constexpr int DEFAULT_TRIALS = 200;

}  // namespace balance_command
