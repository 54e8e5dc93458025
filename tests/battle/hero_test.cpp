/*
 * Drives melee and ranged heroes through real spawns from the battle fixture and checks what their
 * attack and skill calls do to other units. Units register when spawned and StartFight picks a
 * target from them, so opponents are placed before the fight starts. OnSkill and OnAttack are
 * called by hand, which makes the damage or projectile visible without waiting for frames. The
 * fixture's journal records rig actions in order, so clearing it just before a call isolates what
 * that call triggered.
 */
#include <gtest/gtest.h>

#include "battle/arrow.h"
#include "battle/melee_hero.h"
#include "battle/ranged_hero.h"
#include "engine/fx/trail_renderer.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::UnitToSpawn;
using engine::Vector3;

class HeroTest : public BattleTest {};

TEST_F(HeroTest, MeleeSkillHitsTheTargetThreeTimesAndGoesBackToAttacking) {
  Monster* enemy = Spawn({MonsterType::Melee, 9, true, {0, 0, 1}});
  auto* hero = static_cast<MeleeHero*>(Spawn({MonsterType::Melee, 2, false, {0, 0, 0}}));
  hero->StartFight();
  journal.clear();
  hero->OnSkill();
  // Damage is 20 + 10 * level, so the level 2 hero deals 40 a hit: 1400 HP at level 9 drops by 120
  // to 1280. The twenty further skills would take 2400, well past what is left.
  EXPECT_EQ(enemy->Hp(), enemy->maxHp - 3 * hero->Damage());
  EXPECT_EQ(journal, (std::vector<std::string>{"Attack"}));
  // Never below 0.
  for (int i = 0; i < 20; ++i) hero->OnSkill();
  EXPECT_EQ(enemy->Hp(), 0);
}

TEST_F(HeroTest, MeleeSkillDuringTheWalkGoesBackToWalking) {
  Spawn({MonsterType::Melee, 0, true, {0, 0, 4}});
  auto* hero = static_cast<MeleeHero*>(Spawn({MonsterType::Melee, 0, false, {0, 0, 0}}));
  hero->StartFight();
  // Two frames are enough to start walking towards an enemy 4 units away, but not to arrive.
  Frames(2);
  ASSERT_TRUE(hero->isMoving);
  journal.clear();
  hero->OnSkill();
  EXPECT_EQ(journal, (std::vector<std::string>{"Move"}));
}

TEST_F(HeroTest, AreaSkillHitsLivingOpponentsStrictlyInsideItsRange) {
  // Rig 1 of two (odd levels) carries the area skill.
  auto* hero = static_cast<MeleeHero*>(Spawn({MonsterType::Melee, 1, false, {0, 0, 0}}));
  // The flag belongs to the rig's record, not to the hero, so it must be set on the record of the
  // rig that level 1 selects (1 % 2 = 1).
  hero->customDatas[1].isAoeDamage = true;
  Monster* at10 = Spawn({MonsterType::Melee, 0, true, {0, 0, 1.0f}});
  Monster* at15 = Spawn({MonsterType::Melee, 0, true, {1.5f, 0, 0}});
  Monster* at16 = Spawn({MonsterType::Melee, 0, true, {0, 0, -1.6f}});
  // Nearer than the target and well within reach, so only its side can spare it.
  Monster* friendNear = Spawn({MonsterType::Melee, 0, false, {0.5f, 0, 0}});
  Monster* deadNear = Spawn({MonsterType::Melee, 0, true, {-0.5f, 0, 0}});
  deadNear->TakeDamage(100000);
  hero->StartFight();
  ASSERT_EQ(hero->Target(), at10);
  hero->OnSkill();
  // The area skill lands once per unit, not three times: 500 - 30 = 470.
  EXPECT_EQ(at10->Hp(), at10->maxHp - hero->Damage());
  EXPECT_EQ(at15->Hp(), at15->maxHp);
  EXPECT_EQ(at16->Hp(), at16->maxHp);
  EXPECT_EQ(friendNear->Hp(), friendNear->maxHp);
  EXPECT_EQ(deadNear->Hp(), 0);
  EXPECT_EQ(hero->Fury(), 0);
}

TEST_F(HeroTest, TrailsTakeTheGradientOfTheRigLevelUpToTheLast) {
  UnitToSpawn want;
  want.level = 0;
  auto* hero = static_cast<MeleeHero*>(Spawn(want));
  for (int i = 0; i < 4; ++i) {
    hero->colorByLevel.push_back(engine::Gradient::Solid({0.25f * i, 0, 0, 1}));
  }
  auto* trail = engine::GameObject::Create("trail", &hero->arrActionController[1]->gameObject())
                    ->AddComponent<engine::TrailRenderer>();
  hero->customDatas[1].swordTrails = {trail};
  struct Case {
    int level, gradient;
  };
  // The index is the rig level, capped at the last gradient: 3 / 2 = 1, 7 / 2 = 3, and 13 / 2 = 6
  // falls back to 3. The levels are all odd because the trail hangs on rig 1.
  for (const Case& c : {Case{3, 1}, Case{7, 3}, Case{13, 3}}) {
    ASSERT_TRUE(hero->ChangeLevel(c.level));
    EXPECT_EQ(trail->colorGradient, hero->colorByLevel[static_cast<std::size_t>(c.gradient)])
        << c.level;
  }
  // A refused level leaves the trails alone.
  trail->colorGradient = engine::Gradient::Solid({0, 1, 0, 1});
  EXPECT_FALSE(hero->ChangeLevel(15));
  EXPECT_EQ(trail->colorGradient, engine::Gradient::Solid({0, 1, 0, 1}));
}

TEST_F(HeroTest, RigsWithoutOneRecordEachAreReported) {
  auto* melee = static_cast<MeleeHero*>(Spawn({MonsterType::Melee, 0, false, {0, 0, 0}}));
  auto* ranged = static_cast<RangedHero*>(Spawn({MonsterType::Ranged, 0, false, {1, 0, 0}}));
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 0);
  // Two rigs now share one record. Level 2 uses rig 0, whose record is still there, so the change
  // itself succeeds and only the message tells of the mismatch.
  melee->customDatas.pop_back();
  ranged->customDatas.pop_back();
  EXPECT_TRUE(melee->ChangeLevel(2));
  EXPECT_TRUE(ranged->ChangeLevel(2));
  // The ranged check runs whatever the base change decides.
  EXPECT_FALSE(ranged->ChangeLevel(99));
  int lines = 0;
  for (const auto& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error &&
        line.text == "Mỗi AC phải tương ứng với 1 customDatas") {
      ++lines;
    }
  }
  // One line for each of the three ChangeLevel calls, including the refused one.
  EXPECT_EQ(lines, 3);
}

TEST_F(HeroTest, RangedHeroShootsFromItsLaunchPointAtTheOtherSideOnly) {
  Monster* target = Spawn({MonsterType::Melee, 0, false, {1, 0, 2}});
  auto* shooter = static_cast<RangedHero*>(Spawn({MonsterType::Ranged, 3, true, {1, 0, 7}}));
  shooter->StartFight();
  ASSERT_EQ(shooter->Target(), target);
  EXPECT_EQ(journal.back(), "Attack");
  // No frame runs after this, so the arrow is still where it was launched when its position is
  // read.
  shooter->OnAttack();
  auto* arrow = engine::FindObjectOfType<Arrow>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->targetIsEnemy);
  EXPECT_EQ(arrow->damage, shooter->Damage());
  EXPECT_EQ(arrow->startTarget.Get(), target);
  // The launch point faces the player's half on an enemy; the flight keeps its x and height.
  const Vector3 p = arrow->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 0.4f, 1e-6);
  EXPECT_LT(p.z, 7);
  // Its skill launches the special projectile and goes back to attacking.
  journal.clear();
  shooter->OnSkill();
  EXPECT_NE(engine::FindObjectOfType<LightningBall>(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"Attack"}));
}

TEST_F(HeroTest, RangedHeroStaysOnItsCellWhateverTheDistance) {
  Spawn({MonsterType::Melee, 0, false, {-2, 0, 0}});
  Monster* shooter = Spawn({MonsterType::Ranged, 0, true, {2, 0, 8}});
  shooter->StartFight();
  Frames(30);
  EXPECT_EQ(shooter->transform().position(), Vector3(2, 0, 8));
  // The journal is not cleared here: from spawn through 30 frames no "Move" appears, although the
  // target is almost 9 units away.
  EXPECT_EQ(journal, (std::vector<std::string>{"Attack"}));
}

}  // namespace
