/*
 * Checks the life of a unit on the board: registration, level and rig choice, lookup by cell, and
 * what happens when the player drops it. A drop rounds the world point to a cell and then merges,
 * swaps, snaps or returns the unit, depending on who stands there. Outcomes are read back both
 * from the units and from the stored army, which holds the player's units only, in registry order.
 * The merge feedback tests add an effect pool and a popup on top of the same drop steps, and they
 * save the army first because a level counts as new against the saved records.
 */
#include "battle/monster.h"

#include <gtest/gtest.h>

#include "board/cell.h"
#include "engine/fx/effect_pool.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/text.h"
#include "flow/card_item.h"
#include "flow/new_unit_popup.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::UnitToSpawn;
using engine::Vector3;

class MonsterTest : public BattleTest {};

TEST_F(MonsterTest, RegistryKeepsCreationOrderAndForgetsDestroyedUnits) {
  Monster* a = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  Monster* b = Spawn({MonsterType::Ranged, 0, false, {1, 0, 0}});
  Monster* c = Spawn({MonsterType::Melee, 1, false, {2, 0, 0}});
  EXPECT_EQ(Monster::All(), (std::vector<Monster*>{a, b, c}));
  engine::Destroy(&b->gameObject());
  // Gives the destroy request a frame to complete before the registry is read again.
  Frames(1);
  EXPECT_EQ(Monster::All(), (std::vector<Monster*>{a, c}));
}

// Rigs take turns as the level rises, and each full round moves them to their next look. With 2
// rigs, level 5 gives rig 5 % 2 = 1 at rig level 5 / 2 = 2; with 3 rigs, level 4 gives rig 1 at
// rig level 1.
TEST_F(MonsterTest, LevelPicksRigLevelModRigsAtLevelDivRigs) {
  struct Case {
    int rigs, level, rig, rigLevel;
  };
  const Case cases[] = {{2, 0, 0, 0}, {2, 1, 1, 0}, {2, 4, 0, 2}, {2, 5, 1, 2},
                        {3, 4, 1, 1}, {1, 3, 0, 3}, {2, 13, 1, 6}};
  for (const Case& c : cases) {
    UnitToSpawn want;
    want.rigs = c.rigs;
    want.level = c.level;
    Monster* m = Spawn(want);
    SCOPED_TRACE("rigs " + std::to_string(c.rigs) + " level " + std::to_string(c.level));
    ASSERT_EQ(m->AC(), m->arrActionController[static_cast<std::size_t>(c.rig)]);
    EXPECT_EQ(RigOf(m)->rigLevel, c.rigLevel);
    // Exactly one rig may be active, otherwise two bodies would show at once.
    for (int i = 0; i < c.rigs; ++i) {
      EXPECT_EQ(m->arrActionController[static_cast<std::size_t>(i)]->gameObject().activeSelf(),
                i == c.rig);
    }
    // Levels count from 0 in code but from 1 on screen.
    EXPECT_EQ(m->levelText->text, std::to_string(c.level + 1));
    // At level 5 this is 1000 HP and 70 damage.
    EXPECT_EQ(m->Hp(), 500 + 100 * c.level);
    EXPECT_EQ(m->maxHp, m->Hp());
    EXPECT_EQ(m->Damage(), 20 + 10 * c.level);
    // Every case spawns at the same default place, so the unit must be gone before the next one
    // arrives.
    engine::Destroy(&m->gameObject());
    Frames(1);
  }
}

TEST_F(MonsterTest, InitTurnsEnemiesAroundAndGivesThemTheEnemyBar) {
  Monster* mine = Spawn({MonsterType::Melee, 0, false, {0, 0, 3}});
  Monster* theirs = Spawn({MonsterType::Ranged, 1, true, {0, 0, 5}});
  EXPECT_FALSE(mine->IsEnemy());
  EXPECT_TRUE(theirs->IsEnemy());
  EXPECT_NEAR(mine->AC()->transform().localEulerAngles().y, 0, 1e-3);
  // Only the rig is turned, by its local angle; a player unit keeps 0.
  EXPECT_NEAR(theirs->AC()->transform().localEulerAngles().y, 180, 1e-3);
  EXPECT_EQ(theirs->healthBarDisplay->mainGradient, theirs->enmeyGradient);
  EXPECT_FALSE(mine->healthBarDisplay->mainGradient == mine->enmeyGradient);
  // Hidden from wake-up until the fight.
  EXPECT_FALSE(mine->rootBar->activeSelf());
  EXPECT_TRUE(mine->levelGO->activeSelf());
}

TEST_F(MonsterTest, RefusedLevelChangesNothing) {
  // 13 is the highest level these units accept.
  Monster* m = Spawn({MonsterType::Melee, 13, false, {0, 0, 1}});
  // The wound is a marker: an accepted level change refills HP, so a loss of 10 that survives
  // shows the refusal came before the stats were touched.
  m->TakeDamage(10);
  EXPECT_FALSE(m->ChangeLevel(14));
  EXPECT_FALSE(m->LevelUp());
  EXPECT_EQ(m->Level(), 13);
  EXPECT_EQ(m->levelText->text, "14");
  EXPECT_EQ(m->Hp(), m->maxHp - 10);
  // Level 14 would have picked rig 0 (14 % 2 = 0), so rig 1 staying active shows the rig choice
  // was not applied either.
  EXPECT_EQ(m->AC(), m->arrActionController[1]);
  EXPECT_TRUE(m->arrActionController[1]->gameObject().activeSelf());
}

TEST_F(MonsterTest, GetMonsterSearchesBothSidesInRegistryOrder) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {1, 0, 5}});
  Monster* first = Spawn({MonsterType::Melee, 0, false, {0, 0, 2}});
  Monster* second = Spawn({MonsterType::Ranged, 0, false, {0.2f, 0, 2.1f}});
  // Rows on the enemy side are shifted by one against world z: the enemy at z 5 answers to row 4,
  // while the player's unit at z 2 answers to row 2.
  EXPECT_EQ(Monster::GetMonster({1, 4}), enemy);
  EXPECT_EQ(Monster::GetMonster({0, 2}), first);
  // The second argument is a unit to skip. A dragged unit can stand on the very cell being
  // searched, and without this it could find itself. Both units round to cell (0, 2), so skipping
  // one yields the other.
  EXPECT_EQ(Monster::GetMonster({0, 2}, first), second);
  EXPECT_EQ(Monster::GetMonster({0, 2}, second), first);
  EXPECT_EQ(Monster::GetMonster({2, 2}), nullptr);
}

TEST_F(MonsterTest, PrepareToPhotoShowsTheRigAtScaleOneWithoutTouchingStats) {
  Monster* m = Spawn({MonsterType::Ranged, 2, false, {0, 0, 0}});
  // Turned on first, so that finding it hidden afterwards proves the photo step hid it.
  m->SetActiveRootBar(true);
  ASSERT_TRUE(m->PrepareToPhoto(5));
  // The photo shows level 5, which is rig 1 at rig level 2, but the unit's own current rig must
  // not follow.
  EXPECT_EQ(m->AC(), m->arrActionController[0]);  // still level 2
  EXPECT_TRUE(m->arrActionController[1]->gameObject().activeSelf());
  EXPECT_FALSE(m->arrActionController[0]->gameObject().activeSelf());
  EXPECT_EQ(static_cast<battle_testing::TestRig*>(m->arrActionController[1])->rigLevel, 2);
  EXPECT_EQ(m->arrActionController[1]->transform().localScale(), Vector3(1));
  EXPECT_FALSE(m->rootBar->activeSelf());
  EXPECT_FALSE(m->levelGO->activeSelf());
  EXPECT_EQ(m->Level(), 2);
  EXPECT_EQ(m->levelText->text, "3");
  EXPECT_FALSE(m->PrepareToPhoto(14));
}

// --- Drops ---------------------------------------------------------------------------------------

class DropTest : public BattleTest {
 protected:
  // Carries the unit from its cell to a world point and lets go, as a drag would.
  void Drop(Monster* m, Vector3 at) {
    // Must be read before MoveByMouse moves the unit: Release needs the old cell to send the unit
    // back or to hand it to the unit it swaps with.
    const Vector3 start = m->transform().position();
    m->MoveByMouse(at);
    EXPECT_TRUE(RigOf(m)->outline);
    m->Release(start);
    EXPECT_FALSE(RigOf(m)->outline);
  }
};

TEST_F(DropTest, MergeRaisesTheTargetAndSavesOneRecordFewer) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  Monster* dragged = Spawn({MonsterType::Melee, 2, false, {-1, 0, 3}});
  Monster* target = Spawn({MonsterType::Melee, 2, false, {1, 0, 2}});
  Monster* other = Spawn({MonsterType::Ranged, 0, false, {2, 0, 0}});
  target->TakeDamage(50);

  // Rounds to cell (1, 2), where a unit of the same type and level stands; both must match for a
  // merge.
  Drop(dragged, {1.2f, 0, 2.1f});

  EXPECT_EQ(target->Level(), 3);
  EXPECT_EQ(target->levelText->text, "4");
  // 500 + 100 * 3. The earlier loss of 50 is gone because levelling up refills HP.
  EXPECT_EQ(target->Hp(), 800);
  EXPECT_EQ(target->maxHp, 800);
  EXPECT_TRUE(dragged->gameObject().isDestroying());
  // The merged unit leaves the registry at once, while its object is still waiting to be
  // destroyed. The save made by the drop depends on this, or it would store the unit that no
  // longer counts.
  EXPECT_EQ(Monster::All(), (std::vector<Monster*>{enemy, target, other}));
  EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Melee, 3, {1, 2}},
                                                          {MonsterType::Ranged, 0, {2, 0}}}));
  Frames(1);
  EXPECT_EQ(Monster::All().size(), 3u);
}

TEST_F(DropTest, DifferentUnitsSwapCells) {
  struct Case {
    MonsterType otherType;
    int otherLevel;
  };
  // Each case breaks one merge condition: first the type differs, then the level.
  for (const Case& c : {Case{MonsterType::Ranged, 1}, Case{MonsterType::Melee, 2}}) {
    Monster* dragged = Spawn({MonsterType::Melee, 1, false, {-2, 0, 3}});
    Monster* other = Spawn({c.otherType, c.otherLevel, false, {0, 0, 1}});
    // (0.4, 0.7) rounds to cell (0, 1).
    Drop(dragged, {0.4f, 0, 0.7f});
    EXPECT_EQ(dragged->transform().position(), Vector3(0, 0, 1));
    EXPECT_EQ(other->transform().position(), Vector3(-2, 0, 3));
    EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Melee, 1, {0, 1}},
                                                            {c.otherType, c.otherLevel, {-2, 3}}}));
    // Units left over from the first case would appear in the second one's stored army.
    engine::Destroy(&dragged->gameObject());
    engine::Destroy(&other->gameObject());
    Frames(1);
  }
}

TEST_F(DropTest, FreeCellOrOwnCellSnapsToTheCentre) {
  Monster* m = Spawn({MonsterType::Ranged, 0, false, {1, 0, 2}});
  Drop(m, {0.3f, 0, 2.4f});
  EXPECT_EQ(m->transform().position(), Vector3(0, 0, 2));
  EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Ranged, 0, {0, 2}}}));
  // Rounds back to the cell the unit already holds. It must neither merge nor swap with itself,
  // just return to the centre.
  Drop(m, {-0.2f, 0, 1.8f});
  EXPECT_EQ(m->transform().position(), Vector3(0, 0, 2));
  EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Ranged, 0, {0, 2}}}));
}

TEST_F(DropTest, DropOutsideThePlayersHalfReturnsAndSavesNothing) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {1, 0, 2}});
  Monster::SaveAllMonsterData();
  // Three ways to miss: on the enemy's side, at z 3.6, which rounds past the player's last row,
  // and beyond the last column.
  for (Vector3 at : {Vector3(1, 0, 5.2f), Vector3(0, 0, 3.6f), Vector3(4, 0, 1)}) {
    m->transform().SetPosition({-1, 0, 0});  // moved on the board, but not yet saved
    Drop(m, at);
    EXPECT_EQ(m->transform().position(), Vector3(-1, 0, 0));
    // Still the cell of the explicit save, not (-1, 0), which shows that a rejected drop writes
    // nothing.
    EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Melee, 0, {1, 2}}}));
  }
}

TEST_F(DropTest, MergeRefusedAtTheTopLevelSendsTheUnitBack) {
  Monster* dragged = Spawn({MonsterType::Melee, 13, false, {-1, 0, 0}});
  Monster* target = Spawn({MonsterType::Melee, 13, false, {1, 0, 0}});
  Drop(dragged, {1, 0, 0});
  // The target's cell is taken and the merge is refused, yet the two do not swap: equal units
  // either merge or stay put.
  EXPECT_EQ(dragged->transform().position(), Vector3(-1, 0, 0));
  EXPECT_FALSE(dragged->gameObject().isDestroying());
  EXPECT_EQ(target->Level(), 13);
  EXPECT_EQ(StoredArmy(), (std::vector<MonsterIngameData>{{MonsterType::Melee, 13, {-1, 0}},
                                                          {MonsterType::Melee, 13, {1, 0}}}));
}

}  // namespace

// --- Merge feedback ------------------------------------------------------------------------------

class MergeFeedbackTest : public DropTest {
 protected:
  void SetUp() override {
    DropTest::SetUp();
    pool = engine::GameObject::Create("VFXPool")->AddComponent<engine::EffectPool>();
    auto* popupObject = engine::GameObject::Create("NewUnitPopup");
    newUnitPopup = popupObject->AddComponent<NewUnitPopup>();
    newUnitPopup->popup = engine::GameObject::Create("newUnitPopup", popupObject);
    // Starts closed, so an open popup later can only be the work of a merge.
    newUnitPopup->popup->SetActive(false);
    auto* card = engine::GameObject::Create("card", newUnitPopup->popup)->AddComponent<CardItem>();
    card->txtName =
        engine::GameObject::Create("name", &card->gameObject())->AddComponent<engine::Text>();
    card->txtHP =
        engine::GameObject::Create("hp", &card->gameObject())->AddComponent<engine::Text>();
    card->txtDamage =
        engine::GameObject::Create("damage", &card->gameObject())->AddComponent<engine::Text>();
    newUnitPopup->card = card;
    newUnitPopup->rewardNumber =
        engine::GameObject::Create("reward", newUnitPopup->popup)->AddComponent<engine::Text>();
  }

  // A unit whose merge effect stands at its own authored height.
  Monster* SpawnWithFx(const UnitToSpawn& want) {
    Monster* m = Spawn(want);
    m->levelUpFx.object = {"levelUpFx", [](engine::GameObject& root) {
                             root.AddComponent<engine::ParticleSystem>()->bursts = {{0, 5}};
                           }};
    // An offset from the unit, not a world position: a merge on cell (1, 0) puts the effect at (1,
    // 0.25, 0).
    m->levelUpFx.position = {0, 0.25f, 0};
    return m;
  }

  // The namespace must be spelled out, since the plain name would find this member instead of the
  // fixture's function.
  std::vector<engine::GameObject*> EffectsOut() const { return battle_testing::EffectsOut(*pool); }

  engine::EffectPool* pool = nullptr;
  NewUnitPopup* newUnitPopup = nullptr;
};

TEST_F(MergeFeedbackTest, FirstUnitOfANewLevelOpensThePopupAndLaterOnesDoNot) {
  Monster* a = SpawnWithFx({MonsterType::Ranged, 0, false, {0, 0, 0}});
  Monster* b = SpawnWithFx({MonsterType::Ranged, 0, false, {1, 0, 0}});
  // Stores two level 0 units, so no level 1 unit is on record when the merge happens.
  Monster::SaveAllMonsterData();
  Drop(a, {1, 0, 0});
  ASSERT_EQ(b->Level(), 1);
  EXPECT_TRUE(newUnitPopup->popup->activeSelf());
  EXPECT_EQ(newUnitPopup->Level(), 1);
  const auto out = EffectsOut();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->transform().position(), Vector3(1, 0.25f, 0));

  // The first level-1 unit is saved on its cell: the second one is not new.
  newUnitPopup->popup->SetActive(false);
  Monster* c = SpawnWithFx({MonsterType::Ranged, 0, false, {-1, 0, 0}});
  Monster* d = SpawnWithFx({MonsterType::Ranged, 0, false, {-2, 0, 0}});
  Monster::SaveAllMonsterData();
  Drop(c, {-2, 0, 0});
  EXPECT_EQ(d->Level(), 1);
  EXPECT_FALSE(newUnitPopup->popup->activeSelf());
  // No frame has run since the first merge, so its effect is still out beside the new one.
  EXPECT_EQ(EffectsOut().size(), 2u);
}

TEST_F(MergeFeedbackTest, RefusedMergeShowsNoEffectAndNoPopup) {
  Monster* a = SpawnWithFx({MonsterType::Ranged, 13, false, {0, 0, 0}});
  SpawnWithFx({MonsterType::Ranged, 13, false, {1, 0, 0}});
  // Saved as in the accepted case, so the missing feedback comes from the refusal alone.
  Monster::SaveAllMonsterData();
  Drop(a, {1, 0, 0});
  EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
  EXPECT_TRUE(EffectsOut().empty());
  EXPECT_FALSE(newUnitPopup->popup->activeSelf());
}
