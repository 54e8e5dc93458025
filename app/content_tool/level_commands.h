// `mergeforge-content levels check`: every layout against the placement rules, one line per level.
#pragma once

namespace level_commands {

// Prints "LEVEL <n>: ..." per layout (enemies, worth in level-0 units, win reward) and a summary;
// non-zero when any layout breaks a rule or an asset cannot be read.
int Check();

}  // namespace level_commands
