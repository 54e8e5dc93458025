// A hero's stat card, played through the pointer: a tap on a hero opens it, any new press closes
// it, a drag stays a drag, and the fight never shows it.
#include "content/melee_data_sheet.h"
#include "content/ranged_data_sheet.h"
#include "flow/unit_info_panel.h"
#include "framework/utils.h"
#include "game_fixture.h"

namespace {

using Kind = MonsterType;
using engine::Vector2Int;

class UnitInfoTest : public GameFixture {
 protected:
  // Past the tutorial: a level-3 warrior and a top-level mage against one enemy.
  void StartLevel() {
    SaveProfile(Profile(1000, {{Kind::Melee, 2, {0, 3}}, {Kind::Ranged, 13, {1, 0}}}, 3));
    Start();
    ASSERT_TRUE(StepUntil([this] { return game().LevelReady(); }, 5));
    Frames(30);  // the spawn tweens settle
  }
  static bool CardShown() { return Shown(Named("unitInfoPanel")); }
  static std::string Line(const char* name) {
    engine::GameObject* object = Named(name);
    const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
};

TEST_F(UnitInfoTest, ATapOnAHeroShowsItsSheetAndWhatAMergeGives) {
  StartLevel();
  ASSERT_FALSE(CardShown());
  TapAt(CellPoint({0, 3}));
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(Line("unitInfoName"), "TRAINED WARRIOR");
  EXPECT_EQ(Line("unitInfoLevel"), "LEVEL 3");
  EXPECT_EQ(Line("unitInfoHp"), Kandor::Utils::NumberToKMB(MeleeDataSheet::Get(2).hp));
  EXPECT_EQ(Line("unitInfoDmg"), Kandor::Utils::NumberToKMB(MeleeDataSheet::Get(2).damage));
  EXPECT_EQ(Line("unitInfoNext"),
            "MERGE: HP " + Kandor::Utils::NumberToKMB(MeleeDataSheet::Get(3).hp) + "  DMG " +
                Kandor::Utils::NumberToKMB(MeleeDataSheet::Get(3).damage));
  EXPECT_EQ(PlayerBoard()[0].cell, (Vector2Int{0, 3}));  // the tap moved nothing

  // A tap on the other hero shows that one; at the top level a merge gives nothing more.
  TapAt(CellPoint({1, 0}));
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(Line("unitInfoName"), "GODLIKE MAGE");
  EXPECT_EQ(Line("unitInfoLevel"), "LEVEL 14");
  EXPECT_EQ(Line("unitInfoHp"), Kandor::Utils::NumberToKMB(RangedDataSheet::Get(13).hp));
  EXPECT_EQ(Line("unitInfoNext"), "MERGE: MAX");

  // A tap on an empty cell, or on the enemy's half, closes it and opens nothing.
  for (const Vector2Int elsewhere : {Vector2Int{-2, 1}, Vector2Int{0, 4}}) {
    TapAt(CellPoint({0, 3}));
    ASSERT_TRUE(CardShown());
    TapAt(CellPoint(elsewhere));
    EXPECT_FALSE(CardShown()) << elsewhere.x << "," << elsewhere.y;
  }
}

TEST_F(UnitInfoTest, ADragStaysADragAndClosesTheCard) {
  StartLevel();
  TapAt(CellPoint({1, 0}));
  ASSERT_TRUE(CardShown());
  Drag({0, 3}, {-1, 3});  // the press of the drag closes the card; the drop moves the hero
  EXPECT_FALSE(CardShown());
  Frames(30);
  const std::vector<Placed> moved = PlayerBoard();
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(UserData::Load().units.size(), 2u);
  bool warriorMoved = false;
  for (const Placed& p : moved)
    warriorMoved |= p.type == Kind::Melee && p.cell == Vector2Int{-1, 3};
  EXPECT_TRUE(warriorMoved);

  // Carried away and brought back to its own cell: a drag that ends where it began, not a tap.
  const engine::Vector2 home = CellPoint({-1, 3}), away = CellPoint({1, 2});
  engine::Input::InjectMove(home);
  engine::Input::InjectDown(home);
  Frames(1);
  for (const engine::Vector2 at : {away, home}) {
    engine::Input::InjectMove(at);
    Frames(1);
  }
  engine::Input::InjectUp(home);
  Frames(1);
  EXPECT_FALSE(CardShown());
}

TEST_F(UnitInfoTest, TheFightClosesTheCardAndTapsDuringItOpenNothing) {
  StartLevel();
  TapAt(CellPoint({0, 3}));
  ASSERT_TRUE(CardShown());
  TapNamed("startFightBtn");
  ASSERT_EQ(game().Stage(), GameStage::Fight);
  EXPECT_FALSE(CardShown());
  TapAt(CellPoint({1, 0}));  // the mage stays on its cell during the fight
  Frames(2);
  EXPECT_FALSE(CardShown());
}

}  // namespace
