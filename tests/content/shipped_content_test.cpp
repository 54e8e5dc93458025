// The content that ships: sheets, layouts and the unit catalogue hold what the game takes on trust.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "content/json_file.h"
#include "content/level_checker.h"
#include "content/monster_resource.h"
#include "content/serializable_set.h"
#include "content/sheet_checker.h"

namespace {

const std::filesystem::path ASSETS = std::filesystem::path(MF_SOURCE_DIR) / "assets";
constexpr std::size_t MIN_LAYOUTS = 120;

template <typename Row>
std::set<std::int32_t> Levels(const std::vector<Row>& rows) {
  std::set<std::int32_t> levels;
  for (const Row& row : rows) levels.insert(row.level);
  return levels;
}

TEST(ShippedContentTest, SheetsCoverEveryHeroLevelAndHoldNoPlainNumber) {
  SerializableSet set = SerializableSet::Load(ASSETS / "sheets.json");
  EXPECT_TRUE(SheetChecker::Check(set).empty());
  for (int level = 0; level < MonsterResource::HERO_LEVELS; ++level) {
    EXPECT_TRUE(Levels(set.MeleeDatas).contains(level) && Levels(set.RangedDatas).contains(level))
        << level;
  }
  nlohmann::ordered_json raw = JsonFile::Read(ASSETS / "sheets.json");
  for (const char* sheet : {"MeleeDatas", "RangedDatas"}) {
    for (const auto& row : raw[sheet]) {
      EXPECT_TRUE(row["hp"].is_object() && row["damage"].is_object()) << row.dump();
    }
  }
}

TEST(ShippedContentTest, SheetsAssetMatchesTheDesignersPlainSource) {
  SerializableSet shipped = SerializableSet::Load(ASSETS / "sheets.json");
  SerializableSet source = SerializableSet::FromPlainJson(
      JsonFile::Read(std::filesystem::path(MF_SOURCE_DIR) / "tools" / "sheets.plain.json"));
  EXPECT_EQ(shipped.ToPlainJson(), source.ToPlainJson())
      << "run mergeforge-content sheets build tools/sheets.plain.json";
}

// Every fifth level from the tenth is a harder one, followed by a breather; a few ordinary layouts
// were made a little lighter where they came out a wall, and the last levels are a plateau.
bool HardLevel(int shown) {
  return shown >= 10 && shown % 5 == 0;
}

TEST(ShippedContentTest, EveryLayoutPassesTheChecksAndDifficultyNeverFallsFar) {
  SerializableSet sheets = SerializableSet::Load(ASSETS / "sheets.json");
  LevelResource levels = LevelResource::Load(ASSETS / "levels.json");
  ASSERT_GE(levels.levels.size(), MIN_LAYOUTS);
  std::int64_t previous = 0, heaviestOrdinary = 0;
  for (const LevelReport& r :
       LevelChecker::Check(levels, Levels(sheets.MeleeDatas), Levels(sheets.RangedDatas))) {
    for (const std::string& v : r.violations)
      ADD_FAILURE() << "LEVEL " << r.shownNumber << ": " << v;
    // No level drops below nine tenths of the heaviest ordinary level before it.
    EXPECT_GE(r.worth * 10, heaviestOrdinary * 9) << "LEVEL " << r.shownNumber;
    // Before the plateau a hard level stands above the level before it.
    if (HardLevel(r.shownNumber) && r.shownNumber <= 100) {
      EXPECT_GT(r.worth, previous) << "LEVEL " << r.shownNumber;
    }
    if (!HardLevel(r.shownNumber)) heaviestOrdinary = std::max(heaviestOrdinary, r.worth);
    previous = r.worth;
  }
}

TEST(ShippedContentTest, CatalogueHasOneTemplatePerKindAndAPortraitPerHeroLevel) {
  MonsterResource units = MonsterResource::Load(ASSETS / "units.json");
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    const MonsterTemplate& t = units.GetByType(kind);
    const auto& avatars = units.Avatars(kind);
    ASSERT_EQ(avatars.size(), static_cast<std::size_t>(MonsterResource::HERO_LEVELS));
    for (int level = 0; level < MonsterResource::HERO_LEVELS; ++level) {
      EXPECT_EQ(avatars[level], MonsterResource::PortraitFileName(t.unit.name, level));
    }
  }
  EXPECT_EQ(units.datas.size(), 2u);
}

}  // namespace
