#include "content/deserializer.h"

#include <cstring>
#include <exception>
#include <optional>

#include "content/security.h"
#include "engine/platform/bounded_json.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/pref_store.h"
#include "engine/platform/text_excerpt.h"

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
      engine::Platform::Prefs().GetString(Deserializer::OverrideKey());
  if (!entry) return std::nullopt;
  std::string text = Tabulo::Security::Decrypt(*entry);
  // The zero fill of the last block ends the text.
  text.resize(std::strlen(text.c_str()));
  Json json = engine::BoundedJson::Parse<Json>(text);
  if (json.is_null()) return std::nullopt;
  if (!json.is_object()) throw ContentError("the sheet override is not a JSON object");
  return SheetOverride{OverrideRows<MeleeDataSheet>(json), OverrideRows<RangedDataSheet>(json)};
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
  const bool meleeOverride = over && over->melee;
  MeleeDataSheet::SetDictionary(
      MeleeDataSheet::BuildDictionary(meleeOverride ? *over->melee : set.MeleeDatas));
  const bool rangedOverride = over && over->ranged;
  RangedDataSheet::SetDictionary(
      RangedDataSheet::BuildDictionary(rangedOverride ? *over->ranged : set.RangedDatas));
  engine::Log::Info("stat sheets loaded: melee from the {}, ranged from the {}",
                    meleeOverride ? "override" : "content asset",
                    rangedOverride ? "override" : "content asset");
}
