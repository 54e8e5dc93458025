/*
 * Checks the monster catalogue, the record of a placed unit and the enemy layouts of the levels.
 * Input is mostly inline JSON read through FromJson, and the results are compared as values or as
 * paths. Malformed content must end in a ContentError, while an index past the end of a list must
 * end in std::out_of_range. Each test builds its own objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/asset_locator.h"
#include "content/content_error.h"
#include "content/level_resource.h"
#include "content/monster_ingame_data.h"
#include "content/monster_resource.h"
#include "engine/platform/platform.h"

namespace {

using Json = nlohmann::ordered_json;

// Sets just the fields the lookup test reads; the rest keep their defaults.
MonsterTemplate Template(MonsterType type, const char* name) {
  MonsterTemplate t;
  t.type = type;
  t.unit.name = name;
  return t;
}

TEST(MonsterResourceTest, GetByTypeTakesTheFirstOfItsKindWhateverComesBefore) {
  MonsterResource resource;
  // Ranged comes first so that the melee lookup has to step over it, and the second melee entry
  // shows that the first match wins.
  resource.datas = {Template(MonsterType::Ranged, "Ranged"), Template(MonsterType::Melee, "Melee"),
                    Template(MonsterType::Melee, "SecondMelee")};
  EXPECT_EQ(resource.GetByType(MonsterType::Melee).unit.name, "Melee");
  EXPECT_EQ(resource.GetByType(MonsterType::Ranged).unit.name, "Ranged");
  // Removes the only ranged entry; the lookup must then throw and not hand back another kind.
  resource.datas.erase(resource.datas.begin());
  EXPECT_THROW(resource.GetByType(MonsterType::Ranged), ContentError);
}

TEST(MonsterResourceTest, PortraitsAreShippedWithTheAssetsAndCapturedIntoTheDataFolder) {
  // The lists differ in length on purpose: index 1 is the last ranged portrait but already past
  // the end for melee.
  MonsterResource resource = MonsterResource::FromJson(Json::parse(
      R"({"datas":[{"type":1,"name":"Ranged"}],"meleeAvatars":["Melee_0.png"],
          "rangedAvatars":["Ranged_0.png","Ranged_1.png"]})"));
  EXPECT_EQ(MonsterResource::PortraitFileName("Melee", 2), "Melee_2.png");
  EXPECT_EQ(resource.AvatarPath(MonsterType::Ranged, 1),
            AssetLocator::Dir() / "portraits" / "Ranged_1.png");
  EXPECT_EQ(MonsterResource::CaptureDir(),
            std::filesystem::path(engine::Platform::DataPath().string() + "/Game/Screenshots"));
  EXPECT_THROW(resource.AvatarPath(MonsterType::Melee, 1), std::out_of_range);
  // 4294967297 is kind 1 only when narrowed to 32 bits.
  for (const char* type : {"2", "4294967297", "1.0"}) {
    const std::string json = std::string(R"({"datas":[{"type":)") + type +
                             R"(,"name":"X"}],"meleeAvatars":[],"rangedAvatars":[]})";
    // "2" names no kind, and "1.0" is refused although its value is whole, because the type has to
    // be written as an integer.
    EXPECT_THROW(MonsterResource::FromJson(Json::parse(json)), ContentError) << type;
  }
}

TEST(MonsterIngameDataTest, FromMonsterRecordsTheCellUnderTheUnit) {
  // 1.4 rounds to column 1 and 2.6 to row 3, the same rounding as Cell uses.
  EXPECT_EQ(MonsterIngameData::FromMonster(MonsterType::Ranged, 4, {1.4f, 0, 2.6f}),
            (MonsterIngameData{MonsterType::Ranged, 4, {1, 3}}));
  // Off the board no bound is applied; the height is ignored.
  EXPECT_EQ(MonsterIngameData::FromMonster(MonsterType::Melee, 0, {-2, 5, 8}).xzPos,
            engine::Vector2Int(-2, 7));
}

TEST(LevelResourceTest, ReadsLayoutsInOrderAndRefusesAnIndexPastTheLast) {
  // The second layout writes its coordinates as strings: both forms must read as the same
  // integers.
  LevelResource levels = LevelResource::FromJson(Json::parse(R"({"levels":[
      {"enemies":[{"type":0,"level":1,"xzPos":{"x":0,"y":4}}]},
      {"enemies":[{"type":1,"level":2,"xzPos":{"x":"-2","y":"7"}}]}]})"));
  ASSERT_EQ(levels.levels.size(), 2u);
  EXPECT_EQ(levels.Get(1).enemies[0], (MonsterIngameData{MonsterType::Ranged, 2, {-2, 7}}));
  EXPECT_THROW(levels.Get(2), std::out_of_range);
  // Writing the levels out and reading them back must keep the enemies.
  EXPECT_EQ(LevelResource::FromJson(levels.ToJson()).Get(0).enemies, levels.Get(0).enemies);
}

TEST(LevelResourceTest, AMalformedLayoutNamesItsPlace) {
  // `place` is the piece of the error message that tells an editor of the file where to look.
  struct Case {
    const char* json;
    const char* place;
  };
  // In the last case both coordinates are bad, and the message names x. A leading plus is refused,
  // although the minus in "-2" is accepted.
  const Case cases[] = {
      {R"({"levels":{}})", "array levels"},
      {R"({"levels":[{}]})", "levels[0]"},
      {R"({"levels":[{"enemies":[{"type":3,"level":0,"xzPos":{"x":0,"y":4}}]}]})",
       "levels[0].enemies[0].type"},
      {R"({"levels":[{"enemies":[]},{"enemies":[{"type":0,"level":0,"xzPos":{"x":1.5,"y":4}}]}]})",
       "levels[1].enemies[0].xzPos.x"},
      {R"({"levels":[{"enemies":[{"type":0,"xzPos":{"x":0,"y":4}}]}]})", "the member level"},
      // Beyond the signed 64-bit range: must not wrap round to level -1.
      {R"({"levels":[{"enemies":[{"type":0,"level":18446744073709551615,"xzPos":{"x":0,"y":4}}]}]})",
       "levels[0].enemies[0].level"},
      {R"({"levels":[{"enemies":[{"type":0,"level":0,"xzPos":{"x":"+1","y":" 4"}}]}]})",
       "levels[0].enemies[0].xzPos.x"},
  };
  for (const Case& c : cases) {
    try {
      LevelResource::FromJson(Json::parse(c.json));
      // Reached only if nothing was thrown. It records the failure without leaving the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      // Looks for a part of the message, which leaves the rest of its wording free.
      EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
    }
  }
}

TEST(LevelResourceTest, AMissingFileIsAContentErrorNamingIt) {
  const std::filesystem::path missing =
      std::filesystem::path(MF_BINARY_DIR) / "no-such-levels.json";
  try {
    LevelResource::Load(missing);
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
  }
}

}  // namespace
