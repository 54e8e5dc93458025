/*
 * Drives the grabber through injected pointer input and checks which units can be picked up, how
 * they are carried and what a drop does. Ground points are turned into screen points by the test
 * camera, the input is injected there, and a frame lets the grabber react. Results are read from
 * the unit's position, the cell cursor and mark, the visible pointer and the army in the store.
 * Dragging depends on the stage told by the game manager and on the static lockMove, which
 * outlives a test and is therefore reset around each one.
 */
#include "battle/grabber.h"

#include <gtest/gtest.h>

#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cursor.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "flow/game_manager.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using engine::Vector2;
using engine::Vector3;

// A board seen from behind the player's half, a grabber with its cursor and cell marking, and the
// game flow controller that tells the stage.
class GrabberTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Grabber::lockMove = false;
    // Pointer visibility is global as well, and a drag hides it, so a test must not inherit it
    // from the one before.
    engine::Cursor::SetVisible(true);
    auto* eye = engine::GameObject::Create("camera");
    eye->transform().SetPosition({0, 9, -4});
    eye->transform().LookAt({0, 0, 3.5f});
    camera = eye->AddComponent<engine::Camera>();

    // Added before the test spawns its units, because it runs frames and destroys the units it
    // finds.
    game = AddGameManager();
    ASSERT_EQ(game->Stage(), GameStage::Prepare);

    auto* grabberObject = engine::GameObject::Create("Grabber");
    grabber = grabberObject->AddComponent<Grabber>();
    // The grabber asks this function whether units may be arranged, which ties dragging to the
    // stage of the manager created above.
    grabber->canArrange = &GameManager::InPrepareStage;
    grabber->cellCursor = engine::GameObject::Create("cellCursor");
    grabber->cellCursor->transform().SetPosition({0, 0.01f, 0});
    grabber->cellCursor->SetActive(false);
    grabber->myCellMark = engine::GameObject::Create("myCellMark");
    grabber->myCellMark->SetActive(false);
  }

  void TearDown() override {
    Grabber::lockMove = false;
    BattleTest::TearDown();
  }

  // The screen point whose shifted ground point is p.
  Vector2 ScreenOf(Vector3 ground) const {
    // The grabber carries a unit POINTER_SHIFT nearer the player than the pointer's ground point.
    // Adding the shift here cancels that, so the unit ends up at the given point.
    const Vector3 s =
        camera->WorldToScreenPoint(ground + Vector3(0, 0, Grabber::POINTER_SHIFT),
                                   Vector2(engine::Screen::width(), engine::Screen::height()));
    return {s.x, s.y};
  }
  // The screen point right over a ground point.
  Vector2 ScreenOver(Vector3 ground) const {
    // Takes off the shift that ScreenOf adds, leaving the plain projection of the point.
    return ScreenOf(ground - Vector3(0, 0, Grabber::POINTER_SHIFT));
  }

  // Press, move and release get a frame each, so the grabber meets them one after another as it
  // would with a real pointer.
  void Drag(Vector3 from, Vector3 to) {
    engine::Input::InjectDown(ScreenOf(from));
    Frames(1);
    engine::Input::InjectMove(ScreenOf(to));
    Frames(1);
    engine::Input::InjectUp(ScreenOf(to));
    Frames(1);
  }

  // A HUD button over a screen point, on a canvas of its own.
  engine::Button* ButtonAt(Vector2 screen) {
    auto* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>();
    auto* buttonObject = engine::GameObject::Create("meleeBtn", canvasObject);
    auto* rect = buttonObject->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {200, 200};
    // The canvas fits the reference area exactly on the default screen, centre at the origin.
    buttonObject->transform().SetLocalPosition({screen.x - 540, screen.y - 960, 0});
    buttonObject->AddComponent<engine::UIImage>();
    return buttonObject->AddComponent<engine::Button>();
  }

  engine::Camera* camera = nullptr;
  GameManager* game = nullptr;
  Grabber* grabber = nullptr;
};

TEST_F(GrabberTest, DragCarriesTheUnitThreeTenthsTowardsThePlayerAndDropsOnThatCell) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {1, 0, 3}});
  // The shift turns z 3.5 into 3.2, so the unit is held at (1.2, 3.2) and the nearest cell is (1,
  // 3), where it already stands.
  engine::Input::InjectDown(ScreenOver({1.2f, 0, 3.5f}));
  Frames(1);
  ASSERT_EQ(grabber->SelectedMonster(), m);
  const Vector3 held = m->transform().position();
  EXPECT_NEAR(held.x, 1.2f, 1e-3);
  EXPECT_EQ(held.y, 0);
  EXPECT_NEAR(held.z, 3.2f, 1e-3);
  EXPECT_TRUE(grabber->cellCursor->activeSelf());
  EXPECT_TRUE(grabber->myCellMark->activeSelf());
  // The cursor snaps to the cell in x and z but keeps the small height it was given in SetUp.
  EXPECT_EQ(grabber->cellCursor->transform().position(), Vector3(1, 0.01f, 3));
  EXPECT_FALSE(engine::Cursor::IsVisible());
  EXPECT_TRUE(RigOf(m)->outline);

  engine::Input::InjectUp(ScreenOver({1.2f, 0, 3.5f}));
  Frames(1);
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
  // The drop settles the unit on the centre of the cell, not at the (1.2, 3.2) where it was held.
  EXPECT_EQ(m->transform().position(), Vector3(1, 0, 3));
  EXPECT_FALSE(grabber->cellCursor->activeSelf());
  EXPECT_FALSE(grabber->myCellMark->activeSelf());
  EXPECT_TRUE(engine::Cursor::IsVisible());
  EXPECT_FALSE(RigOf(m)->outline);
  // StoredArmy clears the caches first, so this proves that the drop reached the store. The saved
  // pair is the cell's x and z.
  EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Melee, 0, {1, 3}}}));
}

TEST_F(GrabberTest, OverTheEnemyHalfTheCursorFollowsAndTheDropReturns) {
  Monster* m = Spawn({MonsterType::Ranged, 0, false, {-1, 0, 1}});
  // Taken before the drag as the state that a refused drop must leave unchanged.
  const auto saved = StoredArmy();
  engine::Input::InjectDown(ScreenOf({-1, 0, 1}));
  Frames(1);
  engine::Input::InjectMove(ScreenOf({0.1f, 0, 6.1f}));
  Frames(1);
  EXPECT_NEAR(m->transform().position().z, 6.1f, 1e-3);
  // (0.1, 6.1) rounds to cell (0, 6): the cursor marks it even though the unit may not be dropped
  // there.
  EXPECT_EQ(grabber->cellCursor->transform().position(), Vector3(0, 0.01f, 6));
  engine::Input::InjectUp(ScreenOf({0.1f, 0, 6.1f}));
  Frames(1);
  EXPECT_EQ(m->transform().position(), Vector3(-1, 0, 1));
  EXPECT_EQ(StoredArmy(), saved);
}

TEST_F(GrabberTest, PressesThatPickNothing) {
  Monster* mine = Spawn({MonsterType::Melee, 0, false, {0, 0, 2}});
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  struct Case {
    const char* what;
    Vector3 at;
  };
  for (const Case& c : {Case{"empty cell", {2, 0, 0}}, Case{"enemy unit", {0, 0, 5}},
                        Case{"gap strip", {0, 0, 4}}, Case{"off the board", {6, 0, 1}}}) {
    // Ends on a free cell of the player's half, so a unit picked by mistake would be moved there
    // and fail the position checks.
    Drag(c.at, {0, 0, 1});
    EXPECT_EQ(grabber->SelectedMonster(), nullptr) << c.what;
    EXPECT_FALSE(grabber->cellCursor->activeSelf()) << c.what;
    EXPECT_EQ(mine->transform().position(), Vector3(0, 0, 2)) << c.what;
    EXPECT_EQ(enemy->transform().position(), Vector3(0, 0, 5)) << c.what;
  }
}

TEST_F(GrabberTest, PressOverAButtonNeverPicksTheUnitBehindIt) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 1}});
  ButtonAt(ScreenOf({0, 0, 1}));
  Frames(1);
  Drag({0, 0, 1}, {2, 0, 2});
  EXPECT_EQ(m->transform().position(), Vector3(0, 0, 1));
  EXPECT_TRUE(engine::Cursor::IsVisible());
}

TEST_F(GrabberTest, LockOrFightSwitchesDraggingOff) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 1}});
  Grabber::lockMove = true;
  Drag({0, 0, 1}, {2, 0, 2});
  EXPECT_EQ(m->transform().position(), Vector3(0, 0, 1));
  Grabber::lockMove = false;
  // The same drag as under the lock now moves the unit, which shows that the lock and not the path
  // stopped it before.
  Drag({0, 0, 1}, {2, 0, 2});
  EXPECT_EQ(m->transform().position(), Vector3(2, 0, 2));

  Spawn({MonsterType::Melee, 0, true, {2, 0, 5}});
  game->StartFight();
  ASSERT_EQ(game->Stage(), GameStage::Fight);
  // Read after StartFight, which may already move a unit one step, so that the press lands where
  // the unit stands now.
  const Vector3 before = m->transform().position();
  engine::Input::InjectDown(ScreenOf(before));
  Frames(1);
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
  EXPECT_FALSE(grabber->cellCursor->activeSelf());
}

TEST_F(GrabberTest, UnitGoneDuringTheDragEndsTheDrag) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 1}});
  engine::Input::InjectDown(ScreenOf({0, 0, 1}));
  Frames(1);
  ASSERT_EQ(grabber->SelectedMonster(), m);
  engine::Destroy(&m->gameObject());
  // The button is never released here: the grabber has to notice by itself that its unit is gone
  // and then bring back the pointer and hide the cursor and mark.
  Frames(2);
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
  EXPECT_TRUE(engine::Cursor::IsVisible());
  EXPECT_FALSE(grabber->cellCursor->activeSelf());
  EXPECT_FALSE(grabber->myCellMark->activeSelf());
}

TEST_F(GrabberTest, PointerRayMissingTheGroundIsReported) {
  Spawn({MonsterType::Melee, 0, false, {0, 0, 1}});
  // Above the horizon of a camera looking down at the board.
  camera->transform().LookAt({0, 12, 20});
  // Near the top of the screen, where the ray of the raised camera climbs away from the ground and
  // never meets it.
  engine::Input::InjectDown({540, 1900});
  Frames(1);
  EXPECT_TRUE(log.Contains("Ray is not hit plane"));
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
}

}  // namespace
