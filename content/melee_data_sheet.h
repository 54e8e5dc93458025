// One row of the melee heroes' stat sheet: hit points and damage of a unit level.
#pragma once

#include "content/stat_sheet.h"

class MeleeDataSheet : public StatSheet<MeleeDataSheet> {
 public:
  static constexpr const char* SHEET_NAME = "MeleeDatas";
  using StatSheet::StatSheet;
};
