/*
 * Checks how the melee and ranged sheets are filled from the asset and from an optional stored
 * override. A test stores an entry or none, calls Deserialize and reads the static sheets back by
 * level. The asset's hp tell the source of a row: 100 plus the level for melee, 200 plus the level
 * for ranged. The sheets are static and outlast a call, so some tests prepare them first to tell a
 * fresh load from leftovers.
 */
#include <gtest/gtest.h>

#include "content/content_error.h"
#include "tests/content/sheet_fixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Two levels against the asset's three, and hp far from the asset's, so both the size and the
// values show which source was used.
const char* MELEE_ONLY = R"({"MeleeDatas":[{"level":0,"hp":5000,"damage":77},
                                           {"level":1,"hp":6000,"damage":88}]})";

class DeserializerTest : public SheetFixture {};

TEST_F(DeserializerTest, WithoutOverrideBothSheetsComeFromTheAsset) {
  LogCapture log;
  Deserializer::Deserialize(Asset());
  EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(2).hp), 102);
  EXPECT_EQ(static_cast<std::int32_t>(RangedDataSheet::Get(1).damage), 21);
  EXPECT_EQ(MeleeDataSheet::GetDictionary().size(), 3u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // The three levels are 0 to 2, so 3 is the first one missing.
  EXPECT_THROW(MeleeDataSheet::Get(3), std::out_of_range);
}

TEST_F(DeserializerTest, AnOverrideWithOnlyMeleeLeavesRangedToTheAsset) {
  StoreOverride(MELEE_ONLY, engine::Platform::AppVersion());
  Deserializer::Deserialize(Asset());
  EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(0).hp), 5000);
  // The override replaces the whole sheet: the asset's level 2 is not merged in.
  EXPECT_EQ(MeleeDataSheet::GetDictionary().size(), 2u);
  EXPECT_EQ(static_cast<std::int64_t>(RangedDataSheet::Get(2).hp), 202);
}

TEST_F(DeserializerTest, AnOverrideForAnotherVersionIsIgnored) {
  StoreOverride(MELEE_ONLY, engine::Platform::AppVersion() + ".1");
  LogCapture log;
  Deserializer::Deserialize(Asset());
  EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(0).hp), 100);
  // An entry for another version is an ordinary case and must not be logged as an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DeserializerTest, NullOrNullArraysCountAsNoOverride) {
  // Both texts are valid JSON that brings no rows; the unknown member "Other" is passed over.
  for (const char* json : {"null", R"({"MeleeDatas":null,"Other":1})"}) {
    StoreOverride(json, engine::Platform::AppVersion());
    LogCapture log;
    Deserializer::Deserialize(Asset());
    EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(0).hp), 100) << json;
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << json;
  }
}

TEST_F(DeserializerTest, EveryBrokenOverrideLogsOneErrorAndFallsBackWhole) {
  const std::string key = Deserializer::OverrideKey();
  struct Case {
    const char* what;
    std::string entry;
  };
  const Case cases[] = {
      {"not Base64", "this is not base64"},
      {"not whole blocks", "QUJD"},
      {"not JSON", Tabulo::Security::Encrypt("{\"MeleeDatas\":[")},
      {"a text hp",
       Tabulo::Security::Encrypt(R"({"RangedDatas":[{"level":0,"hp":"x","damage":1}]})")},
      {"not an object", Tabulo::Security::Encrypt("[1,2]")},
  };
  for (const Case& c : cases) {
    // Written straight to the store and not through StoreOverride, since some cases are broken
    // before any JSON is reached.
    engine::PrefStore::OfDataFolder().SetString(key, c.entry);
    // Empties what the previous round loaded. Otherwise the melee check below would pass even if
    // this call had loaded nothing.
    MeleeDataSheet::SetDictionary({});
    LogCapture log;
    Deserializer::Deserialize(Asset());
    // Exactly one message for the entry, not one for each sheet.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(1).hp), 101) << c.what;
    EXPECT_EQ(static_cast<std::int64_t>(RangedDataSheet::Get(0).hp), 200) << c.what;
    EXPECT_EQ(engine::PrefStore::OfDataFolder().GetString(key), c.entry) << "the entry must stay";
  }
}

TEST_F(DeserializerTest, ARepeatedMeleeLevelLeavesDeserializeAndLoadsNothing) {
  // A good load first, so that the checks at the end can tell a kept sheet from one that was never
  // filled.
  Deserializer::Deserialize(Asset());
  SerializableSet repeated = Asset();
  // The asset already has a level 1, so this row repeats it.
  repeated.MeleeDatas.emplace_back(1, 999, 9);
  // A valid change: had the ranged sheet been loaded, level 0 would read hp 1 and not 200.
  repeated.RangedDatas[0] = RangedDataSheet(0, 1, 1);
  try {
    Deserializer::Deserialize(repeated);
    FAIL() << "a repeated level must not load";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "repeated level 1 in MeleeDatas");
  }
  // Both indexes keep what they held: the ranged sheet is never reached.
  EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(1).hp), 101);
  EXPECT_EQ(static_cast<std::int64_t>(RangedDataSheet::Get(0).hp), 200);
}

// An override entry planted by hand, not written by the content tool (found by fuzzing): the game
// must still get a full sheet, so the asset's stands in for the broken one.
TEST_F(DeserializerTest, ARepeatedLevelInTheOverrideIsLoggedAndTheAssetSheetIsUsed) {
  // Only the ranged part repeats a level. Each sheet is judged by itself, so the melee part still
  // applies.
  StoreOverride(R"({"MeleeDatas":[{"level":0,"hp":5000,"damage":77}],
                   "RangedDatas":[{"level":0,"hp":1,"damage":1},{"level":0,"hp":2,"damage":2}]})",
                engine::Platform::AppVersion());
  LogCapture log;
  Deserializer::Deserialize(Asset());
  EXPECT_EQ(static_cast<std::int64_t>(MeleeDataSheet::Get(0).hp), 5000)
      << "the sound sheet applies";
  EXPECT_EQ(static_cast<std::int64_t>(RangedDataSheet::Get(0).hp), 200);
  // All three asset rows are back, and neither of the two rows with level 0 is kept.
  EXPECT_EQ(RangedDataSheet::GetDictionary().size(), 3u);
  EXPECT_TRUE(log.Contains("sheet override of RangedDatas ignored: repeated level 0"));
}

}  // namespace
