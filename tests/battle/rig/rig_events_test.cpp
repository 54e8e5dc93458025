// The attack and skill events of the clips reaching the unit, with the real animator.
#include <gtest/gtest.h>

#include "battle/monster.h"
#include "tests/battle/battle_fixture.h"
#include "tests/battle/rig/rig_fixture.h"

namespace rig_testing {
namespace {

// A unit that only counts what its rig reports.
class Striker : public Monster {
 public:
  MonsterType kind = MonsterType::Ranged;
  int attacks = 0;
  int skills = 0;

  MonsterType Type() const override { return kind; }
  void OnAttack() override { ++attacks; }
  void OnSkill() override { ++skills; }
  void Aim(Monster* m) { target = m; }

 protected:
  engine::Task MoveAndAttack() override { co_return; }
  void OnNormalAttack() override {}
};

class RigEventsTest : public battle_testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
    engine::ObjectTemplate unit{"Striker", [&](engine::GameObject& root) {
                                  striker = root.AddComponent<Striker>();
                                  rig = BuildRig(&root);
                                  striker->arrActionController = {rig.controller};
                                }};
    engine::Instantiate(unit, nullptr);
    striker->Aim(enemy);
  }

  void Steps(int count) { Frames(count, 0.1); }
  int SilentSounds() const {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.find("PlaySound without a clip") == 0;
    return n;
  }

  Monster* enemy = nullptr;
  Striker* striker = nullptr;
  Rig rig;
};

TEST_F(RigEventsTest, TheLoopingAttackReportsEachBlowOnceUntilTheTargetFalls) {
  ASSERT_EQ(rig.controller->monster, striker);
  ASSERT_GT(enemy->Hp(), 0);
  rig.controller->Attack();
  EXPECT_EQ(SilentSounds(), 0);  // a ranged unit sounds when the shot leaves, not now
  Steps(1);                      // into the attack state
  Steps(20);                     // 2 s of a 0.5 s swing with its blow at 0.2 s
  EXPECT_EQ(striker->attacks, 4);
  EXPECT_EQ(SilentSounds(), 4);

  enemy->TakeDamage(1000000);
  ASSERT_FALSE(striker->TargetOK());
  Steps(10);
  EXPECT_EQ(striker->attacks, 4);  // no stale blow on a fallen target
}

TEST_F(RigEventsTest, AMeleeRigSoundsAtTheStartAndTheSkillReportsOnce) {
  striker->kind = MonsterType::Melee;
  rig.controller->Skill();
  EXPECT_EQ(SilentSounds(), 1);
  Steps(12);
  EXPECT_EQ(striker->skills, 1);  // the skill plays once and holds
  EXPECT_EQ(SilentSounds(), 1);
  EXPECT_EQ(rig.controller->animator->CurrentStateName(), "Skill");
}

TEST_F(RigEventsTest, AHiddenRigRaisesNothing) {
  rig.controller->Attack();
  Steps(2);
  striker->gameObject().SetActive(false);
  Steps(20);
  rig.controller->OnAttack();  // even when called by hand
  rig.controller->OnAnimationEvent("OnSkill");
  EXPECT_EQ(striker->attacks, 0);
  EXPECT_EQ(striker->skills, 0);

  striker->gameObject().SetActive(true);
  Steps(5);
  EXPECT_EQ(striker->attacks, 1);
}

TEST_F(RigEventsTest, ADisplayRigWithoutAUnitDropsTheEvents) {
  Rig display = BuildRig(nullptr);
  display.controller->PlayStage(HeroActionType::Attack);
  Steps(10);
  display.controller->OnAnimationEvent("OnAttack");
  EXPECT_EQ(display.controller->animator->CurrentStateName(), "Attack");
  EXPECT_EQ(striker->attacks, 0);
}

}  // namespace
}  // namespace rig_testing
