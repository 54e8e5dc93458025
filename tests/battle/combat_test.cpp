/*
 * Plays units against one another on a headless world and checks target choice, walking, fury,
 * damage, death and the end of a battle. A test spawns units, starts them with StartFight or calls
 * TakeDamage, OnAttack and OnSkill by hand, then steps frames and reads positions, health and the
 * journal that the rigs share. Attack events come by themselves only where an attack period is
 * given, as in the whole battles at the end. Tests that loop over cases destroy their units and
 * step a frame, so that no unit of one case becomes a target in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/monster.h"
#include "engine/core/random.h"
#include "flow/audio_manager.h"
#include "flow/game_manager.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::UnitToSpawn;
using engine::Vector3;

class CombatTest : public BattleTest {
 protected:
  // Entries hold the call's name and not the unit, so a count tells about one unit only when no
  // other unit acts after the journal was cleared.
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), what));
  }
};

TEST_F(CombatTest, TargetIsTheNearestLivingOpponentAndTiesGoToTheEarlierUnit) {
  // From the hero at z 3 this unit is 1 away, nearer than the two ranged ones at about 2.24. It is
  // killed before the fight starts, so distance alone would pick the wrong target.
  Monster* dead = Spawn({MonsterType::Melee, 0, true, {0, 0, 4}});
  Monster* first = Spawn({MonsterType::Ranged, 0, true, {1, 0, 5}});
  Monster* second = Spawn({MonsterType::Ranged, 0, true, {-1, 0, 5}});
  Spawn({MonsterType::Melee, 0, false, {0, 0, 3.5f}});  // own side, nearer still
  Monster* hero = Spawn({MonsterType::Ranged, 0, false, {0, 0, 3}});
  dead->TakeDamage(100000);
  hero->StartFight();
  EXPECT_EQ(hero->Target(), first);
  first->TakeDamage(100000);
  // The hero looks for a new target while frames run, not inside the other unit's TakeDamage, so a
  // frame has to pass first.
  Frames(1);
  EXPECT_EQ(hero->Target(), second);
}

TEST_F(CombatTest, MeleeWalksOnlyWhenTheTargetIsBeyondItsAttackRange) {
  struct Case {
    float distance;
    float zAfterStart;
    const char* lastStage;
  };
  // The first step is taken inside StartFight; at 1.01 it brings the target within range.
  for (const Case& c : {Case{1.0f, 0.0f, "Attack"}, Case{1.01f, 0.02f, "Attack"}}) {
    Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, c.distance}});
    Monster* hero = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
    // Drops what the previous case wrote, since the journal lasts for the whole test.
    journal.clear();
    hero->StartFight();
    EXPECT_NEAR(hero->transform().position().z, c.zAfterStart, 1e-6) << c.distance;
    Frames(3);
    EXPECT_NEAR(hero->transform().position().z, c.zAfterStart, 1e-6) << c.distance;
    // "Move" is noted even at distance 1.0, where no ground is covered, so the position checks
    // above are what tell the two cases apart.
    EXPECT_EQ(journal, (std::vector<std::string>{"Move", c.lastStage})) << c.distance;
    engine::Destroy(&enemy->gameObject());
    engine::Destroy(&hero->gameObject());
    Frames(1);
  }
}

TEST_F(CombatTest, WalkCoversSpeedTimesTheFixedStepPerTickStraightAtTheTarget) {
  Spawn({MonsterType::Melee, 0, true, {3, 0, 4}});
  Monster* hero = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
  hero->StartFight();
  const std::uint64_t startTick = engine::Time::fixedTickCount();
  Frames(30);
  const auto ticks = static_cast<float>(engine::Time::fixedTickCount() - startTick);
  ASSERT_GT(ticks, 20);
  const Vector3 p = hero->transform().position();
  // The extra 1 is the step taken inside StartFight, before startTick was read. Ticks are counted
  // rather than assumed, because frames and fixed steps do not run one to one.
  EXPECT_NEAR(glm::length(p), 0.02f * (ticks + 1), 1e-4);
  // The target at (3, 4) is 5 away, so the direction is (0.6, 0.8) and x / z is 0.75 wherever on
  // the line the hero stands.
  EXPECT_NEAR(p.x / p.z, 0.75f, 1e-4);
  // The rig turned towards the target.
  const Vector3 f = hero->AC()->transform().forward();
  EXPECT_NEAR(f.x, 0.6f, 1e-3);
  EXPECT_NEAR(f.z, 0.8f, 1e-3);
}

// The first seed whose fury draws begin with these values.
std::uint32_t SeedDrawing(const std::vector<int>& draws) {
  // Tries seeds from 0 upward and has no limit, so a value outside 25..40 would keep it searching
  // for a match that cannot come. The generator has moved past the matching draws on return, so
  // callers must seed again with the result.
  for (std::uint32_t seed = 0;; ++seed) {
    engine::Random::Seed(seed);
    bool match = true;
    for (int d : draws) {
      // The upper bound of Range is exclusive for integers, hence the + 1 that lets the maximum
      // itself be drawn.
      if (engine::Random::Range(Monster::FURY_PER_ATTACK_MIN, Monster::FURY_PER_ATTACK_MAX + 1) !=
          d) {
        match = false;
        break;
      }
    }
    if (match) return seed;
  }
}

TEST_F(CombatTest, FuryAddsDrawsFrom25To40AndAsksForTheSkillAt100) {
  Monster* hero = Spawn({MonsterType::Ranged, 0, false, {0, 0, 0}});
  engine::Random::Seed(SeedDrawing({30, 25, 40}));
  journal.clear();
  hero->OnAttack();
  hero->OnAttack();
  hero->OnAttack();
  // 30 + 25 + 40 = 95, just short of 100. The fourth draw is not fixed by the seed search but is
  // at least 25, hence the 120 below.
  EXPECT_EQ(hero->Fury(), 95);
  EXPECT_EQ(Count("Skill"), 0);
  hero->OnAttack();
  EXPECT_GE(hero->Fury(), 120);
  EXPECT_EQ(Count("Skill"), 1);
  // No skill event yet: the next attack raises fury again and asks again.
  hero->OnAttack();
  EXPECT_EQ(Count("Skill"), 2);
  hero->OnSkill();
  EXPECT_EQ(hero->Fury(), 0);

  // Every draw lies in 25..40 and both ends occur.
  engine::Random::Seed(1);
  // Both start values lie outside what the opposite end can reach, so the first draw replaces each
  // of them.
  int lowest = 100, highest = 0;
  for (int i = 0; i < 2000; ++i) {
    const int before = hero->Fury();
    hero->OnAttack();
    const int draw = hero->Fury() - before;
    lowest = std::min(lowest, draw);
    highest = std::max(highest, draw);
    // Empties the fury again, so that each round measures one draw from 0.
    hero->OnSkill();
  }
  EXPECT_EQ(lowest, 25);
  EXPECT_EQ(highest, 40);
}

// Full fury is 100 or more: draws that land on 100 exactly cast the skill at that attack.
TEST_F(CombatTest, FuryOfExactlyOneHundredAsksForTheSkill) {
  Monster* hero = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
  // 30 + 30 = 60 stays below the limit and the last 40 lands on 100 exactly, which a strict
  // comparison would miss.
  engine::Random::Seed(SeedDrawing({30, 30, 40}));
  journal.clear();
  hero->OnAttack();
  hero->OnAttack();
  EXPECT_EQ(Count("Skill"), 0);
  hero->OnAttack();
  EXPECT_EQ(hero->Fury(), 100);
  EXPECT_EQ(Count("Skill"), 1);
}

TEST_F(CombatTest, DamageLowersHpAndTheShownBar) {
  struct Case {
    std::int32_t before, hit;
    std::int64_t hp;
    float bar;
  };
  // The bar is a percentage of the maximum: 300 of 500 gives 60. The first case hits for more than
  // is left and must stop at 0; the last hits for nothing and must leave the bar full.
  for (const Case& c : {Case{120, 300, 0, 0}, Case{400, 100, 300, 60}, Case{500, 0, 500, 100}}) {
    Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
    ASSERT_EQ(m->maxHp, 500);
    // A hidden bar is not updated, so it has to be shown before the first blow.
    m->SetActiveRootBar(true);
    m->TakeDamage(500 - c.before);
    m->TakeDamage(c.hit);
    EXPECT_EQ(m->Hp(), c.hp);
    EXPECT_FLOAT_EQ(m->healthBar->amount, c.bar);
    engine::Destroy(&m->gameObject());
    Frames(1);
  }
}

TEST_F(CombatTest, HitsSoundOnlyOnALivingUnit) {
  // Without hit clips every request for one is logged, which makes the requests countable.
  engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
  auto requests = [this] {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text == "AudioManager has no hit sounds";
    return n;
  };
  m->TakeDamage(380);
  EXPECT_EQ(requests(), 1);
  // 500 - 380 leaves 120, so this blow kills, yet it still sounds because the unit was alive when
  // it was struck. The next one finds it at 0 and stays silent.
  m->TakeDamage(300);
  EXPECT_EQ(m->Hp(), 0);
  EXPECT_EQ(requests(), 2);
  m->TakeDamage(10);
  EXPECT_EQ(requests(), 2);
}

TEST_F(CombatTest, HiddenBarIsNotUpdated) {
  Monster* m = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
  m->TakeDamage(100);
  EXPECT_EQ(m->Hp(), 400);
  // The bar keeps its full 100 although 400 of 500 health would show as 80.
  EXPECT_FLOAT_EQ(m->healthBar->amount, 100);
}

TEST_F(CombatTest, DeathStopsTheFightHidesTheBarAndRemovesTheUnitTwoSecondsLater) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 6}});
  Monster* hero = Spawn({MonsterType::Melee, 0, false, {0, 0, 0}});
  hero->StartFight();
  // The label gives way to the bar for the fight.
  EXPECT_TRUE(hero->rootBar->activeSelf());
  EXPECT_FALSE(hero->levelGO->activeSelf());
  Frames(5);
  const Vector3 stoppedAt = hero->transform().position();
  // Makes sure the hero was really walking; otherwise the later check that it stays put would
  // prove nothing.
  ASSERT_GT(stoppedAt.z, 0);
  journal.clear();
  hero->TakeDamage(600);
  EXPECT_EQ(hero->Hp(), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"Die"}));
  EXPECT_FALSE(hero->rootBar->activeSelf());
  Frames(60);
  EXPECT_EQ(hero->transform().position(), stoppedAt);
  // A hit at 0 runs the death steps again; the unit still goes once.
  hero->TakeDamage(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"Die", "Die"}));
  EXPECT_EQ(hero->Hp(), 0);
  Frames(50);  // 1.83 s after the death
  ASSERT_EQ(Monster::All().size(), 2u);
  EXPECT_FALSE(hero->gameObject().isDestroying());
  // 60 + 50 + 12 frames make 122 / 60, about 2.03 s after the first death but only about 1.03 s
  // after the second hit. The removal therefore still counts from the first death.
  Frames(12);
  EXPECT_EQ(Monster::All(), (std::vector<Monster*>{enemy}));
}

TEST_F(CombatTest, LastDeathEndsTheLevelOnceAndDeadUnitsStrikeNoMore) {
  // Must come before the units are spawned, because AddGameManager destroys those already in the
  // world.
  GameManager* game = AddGameManager();
  Monster* hero = Spawn({MonsterType::Melee, 0, false, {0, 0, 3}});
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  Monster* other = Spawn({MonsterType::Melee, 0, true, {1, 0, 5}});
  game->StartFight();
  // Coins and reward are read before the level ends, since the reward has been paid by the time
  // the stage is End.
  const std::int64_t coinBefore = UserData::Load().coin;
  const std::int64_t reward = UserData::Cache().GetReward(true);
  enemy->TakeDamage(100000);
  EXPECT_EQ(game->Stage(), GameStage::Fight);
  other->TakeDamage(100000);
  EXPECT_EQ(game->Stage(), GameStage::End);
  other->TakeDamage(5);  // the end check runs again and does nothing
  // Empties the caches so that the coins come from the store. One reward on top of the old sum
  // also shows that the hit after the end paid nothing more.
  Restart();
  EXPECT_EQ(UserData::Load().coin, coinBefore + reward);

  // A swing that lands after its unit fell hurts no one.
  const std::int64_t heroHp = hero->Hp();
  // Stands 1 away from the hero, within melee range, so its blow would count if a dead unit could
  // strike.
  Monster* late = Spawn({MonsterType::Melee, 0, true, {0, 0, 4}});
  late->StartFight();
  late->TakeDamage(100000);
  late->OnAttack();
  late->OnSkill();
  EXPECT_EQ(hero->Hp(), heroHp);
}

TEST_F(CombatTest, UnitsWithoutOpponentsCheer) {
  Monster* alone = Spawn({MonsterType::Ranged, 0, false, {0, 0, 0}});
  alone->StartFight();
  EXPECT_EQ(journal.back(), "Victory");

  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  Monster* a = Spawn({MonsterType::Ranged, 0, false, {1, 0, 0}});
  Monster* b = Spawn({MonsterType::Melee, 0, false, {-1, 0, 0}});
  a->StartFight();
  b->StartFight();
  Frames(2);
  enemy->TakeDamage(100000);
  // The fight is already on when the last enemy falls, so the two units find out while frames run
  // that no target is left.
  Frames(2);
  EXPECT_EQ(RigOf(a)->stage, "Victory");
  EXPECT_EQ(RigOf(b)->stage, "Victory");
}

TEST_F(CombatTest, WholeBattlesEndWithOneSideStanding) {
  struct Case {
    std::vector<UnitToSpawn> units;
    bool playerWins;
  };
  const float period = 0.6f;
  // In the second case the enemy has 1000 health and 70 damage from the level 5 sheet against 500
  // and 20, so the player's side should lose.
  const Case cases[] = {
      {{{MonsterType::Melee, 3, false, {0, 0, 3}, 2, 6, period},
        {MonsterType::Ranged, 2, false, {1, 0, 0}, 2, 6, period},
        {MonsterType::Melee, 0, true, {0, 0, 5}, 2, 6, period},
        {MonsterType::Ranged, 0, true, {-1, 0, 8}, 2, 6, period}},
       true},
      {{{MonsterType::Melee, 0, false, {-2, 0, 3}, 2, 6, period},
        {MonsterType::Melee, 5, true, {2, 0, 5}, 2, 6, period}},
       false},
  };
  for (const Case& c : cases) {
    for (const UnitToSpawn& want : c.units) Spawn(want);
    for (Monster* m : Monster::All()) m->StartFight();
    // Judges by health and not by presence, because fallen units stay in Monster::All() until they
    // are removed.
    auto sideAlive = [](bool enemy) {
      return std::any_of(Monster::All().begin(), Monster::All().end(),
                         [enemy](Monster* m) { return m->IsEnemy() == enemy && m->Hp() > 0; });
    };
    ASSERT_TRUE(RunUntil([&] { return !sideAlive(true) || !sideAlive(false); }, 120));
    EXPECT_EQ(sideAlive(false), c.playerWins);
    Frames(10);
    for (Monster* m : Monster::All()) {
      if (m->Hp() > 0) {
        EXPECT_EQ(RigOf(m)->stage, "Victory");
      }
    }
    // 150 frames are 2.5 s, longer than the two seconds a fallen unit stays, so what remains
    // should be the living.
    Frames(150);
    EXPECT_TRUE(std::all_of(Monster::All().begin(), Monster::All().end(),
                            [](Monster* m) { return m->Hp() > 0; }));
    // Loops over a copy, so that the list may change while its units are being destroyed.
    for (Monster* m : std::vector<Monster*>(Monster::All())) engine::Destroy(&m->gameObject());
    Frames(1);
  }
}

}  // namespace
