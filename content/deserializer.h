// Fills the two stat-sheet indexes once per start: from the sheet override entry of the preference
// store where one exists for this app version and reads cleanly, otherwise from the content asset,
// each sheet chosen on its own.
#pragma once

#include <string>
#include <string_view>

#include "content/serializable_set.h"

class Deserializer {
 public:
  // Any failure on the override path is logged as an error and the asset is used. A repeated level
  // in the chosen rows of a sheet raises ContentError out of here; that sheet keeps its earlier
  // index, and when it is the melee sheet the ranged sheet is not loaded either.
  static void Deserialize(const SerializableSet& set);

  // The preference key of the override entry: the sheet cipher's text of "SerializableSet" + the
  // version, so an override applies to one app version only.
  static std::string OverrideKey(std::string_view appVersion);
  static std::string OverrideKey();

  static constexpr const char* OVERRIDE_KEY_BASE = "SerializableSet";
};
