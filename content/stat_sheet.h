// What the melee and ranged stat sheets share: the row fields and one static index per sheet class,
// keyed by unit level and replaced only as a whole.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/encrypted_int.h"
#include "content/encrypted_long.h"

template <typename Self>
class StatSheet {
 public:
  using Dictionary = std::map<std::int32_t, Self>;

  StatSheet() = default;
  StatSheet(std::int32_t level, Tabulo::EncryptedLong hp, Tabulo::EncryptedInt damage)
      : level(level), hp(hp), damage(damage) {}

  // The row of that level. A level the sheet lacks raises std::out_of_range: the content must
  // cover every level that can occur.
  static Self Get(std::int32_t level) {
    auto it = Index().find(level);
    if (it == Index().end()) {
      throw std::out_of_range("level " + std::to_string(level) + " is not in " + Self::SHEET_NAME);
    }
    return it->second;
  }
  static const Dictionary& GetDictionary() { return Index(); }
  static void SetDictionary(Dictionary dic) { Index() = std::move(dic); }

  // The index of a list of rows; a repeated level raises ContentError.
  static Dictionary BuildDictionary(const std::vector<Self>& rows) {
    Dictionary dic;
    for (const Self& row : rows) {
      if (!dic.emplace(row.level, row).second) {
        throw ContentError("repeated level " + std::to_string(row.level) + " in " +
                           Self::SHEET_NAME);
      }
    }
    return dic;
  }

  std::int32_t level = 0;
  Tabulo::EncryptedLong hp;
  Tabulo::EncryptedInt damage;

 private:
  static Dictionary& Index() {
    static Dictionary index;
    return index;
  }
};
