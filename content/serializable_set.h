// The stat-sheet content asset: both sheets' rows. Its JSON comes in two forms: the plain form
// (numbers as they are, the form of the override entry and of a designer's source file) and the
// stored form of assets/sheets.json, where every number is only its `encryptedValue`.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/melee_data_sheet.h"
#include "content/ranged_data_sheet.h"

struct SerializableSet {
  std::vector<MeleeDataSheet> MeleeDatas;
  std::vector<RangedDataSheet> RangedDatas;

  // Both forms need both arrays; a bad member raises ContentError naming its place, e.g.
  // "MeleeDatas[2].hp: expected an integer ...".
  static SerializableSet FromPlainJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json ToPlainJson() const;
  static SerializableSet FromStoredJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json ToStoredJson() const;

  // One array of plain rows; `name` places errors ("MeleeDatas").
  template <typename Row>
  static std::vector<Row> RowsFromPlain(const nlohmann::ordered_json& array, std::string_view name);
  template <typename Row>
  static nlohmann::ordered_json RowsToPlain(const std::vector<Row>& rows);

  // The stored-form asset file; ContentError for a missing or malformed file.
  static SerializableSet Load(const std::filesystem::path& file);
};
