#include "content/deserializer.h"

#include <cstring>
#include <exception>
#include <optional>

#include "content/security.h"
#include "engine/platform/bounded_json.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/text_excerpt.h"
#include "engine/store/pref_store.h"

namespace {

using Json = nlohmann::ordered_json;

struct SheetOverride {
  std::optional<std::vector<MeleeDataSheet>> melee;
  std::optional<std::vector<RangedDataSheet>> ranged;
};

// A member that is absent or null leaves that sheet to the asset.
template <typename Row>
std::optional<std::vector<Row>> OverrideRows(const Json& json) {
  auto it = json.find(Row::SHEET_NAME);
  if (it == json.end() || it->is_null()) return std::nullopt;
  return SerializableSet::RowsFromPlain<Row>(*it, Row::SHEET_NAME);
}

std::optional<SheetOverride> ReadOverride() {
  std::optional<std::string> entry =
      engine::PrefStore::OfDataFolder().GetString(Deserializer::OverrideKey());
  if (!entry) return std::nullopt;
  std::string text = Tabulo::Security::Decrypt(*entry);
  // The zero fill of the last block ends the text.
  text.resize(std::strlen(text.c_str()));
  Json json = engine::BoundedJson::Parse<Json>(text);
  if (json.is_null()) return std::nullopt;
  if (!json.is_object()) throw ContentError("the sheet override is not a JSON object");
  return SheetOverride{OverrideRows<MeleeDataSheet>(json), OverrideRows<RangedDataSheet>(json)};
}

// The override's rows when they index; otherwise the asset's, with the reason logged. The content
// tool checks an override before it writes one, but the entry in the store may have been planted
// by hand, and a sheet left empty would stop the game at its first unit.
template <typename Row>
typename Row::Dictionary Sheet(const std::optional<std::vector<Row>>& over,
                               const std::vector<Row>& asset, bool& fromOverride) {
  fromOverride = false;
  if (over) {
    try {
      typename Row::Dictionary dic = Row::BuildDictionary(*over);
      fromOverride = true;
      return dic;
    } catch (const ContentError& e) {
      engine::Log::Error("sheet override of {} ignored: {}", Row::SHEET_NAME,
                         engine::TextExcerpt::Cut(e.what()));
    }
  }
  return Row::BuildDictionary(asset);
}

}  // namespace

std::string Deserializer::OverrideKey(std::string_view appVersion) {
  return Tabulo::Security::Encrypt(std::string(OVERRIDE_KEY_BASE) + std::string(appVersion));
}

std::string Deserializer::OverrideKey() {
  return OverrideKey(engine::Platform::AppVersion());
}

void Deserializer::Deserialize(const SerializableSet& set) {
  std::optional<SheetOverride> over;
  try {
    over = ReadOverride();
  } catch (const std::exception& e) {
    engine::Log::Error("sheet override ignored: {}", engine::TextExcerpt::Cut(e.what()));
    over.reset();
  }
  bool meleeOverride = false, rangedOverride = false;
  MeleeDataSheet::SetDictionary(
      Sheet(over ? over->melee : std::nullopt, set.MeleeDatas, meleeOverride));
  RangedDataSheet::SetDictionary(
      Sheet(over ? over->ranged : std::nullopt, set.RangedDatas, rangedOverride));
  engine::Log::Info("stat sheets loaded: melee from the {}, ranged from the {}",
                    meleeOverride ? "override" : "content asset",
                    rangedOverride ? "override" : "content asset");
}
