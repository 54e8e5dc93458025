// One row of the ranged heroes' stat sheet: hit points and damage of a unit level.
#pragma once

#include "content/stat_sheet.h"

class RangedDataSheet : public StatSheet<RangedDataSheet> {
 public:
  static constexpr const char* SHEET_NAME = "RangedDatas";
  using StatSheet::StatSheet;
};
