/*
 * Fires arrows, lightning balls and fire arrows at spawned units and checks flight path, lifetime,
 * victims and hit effect. Shoot places a projectile, gives it a trigger volume and a hit effect,
 * then launches it; from there only world frames move it. A projectile destroys itself when it is
 * done, so tests hold it through engine::Ref, which turns false at that moment, and read the end
 * point from the effect left in the pool. The three kinds differ in whom they hit: the arrow skips
 * the dead, the ball does not, and the fire arrow hurts an area on landing only.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/arrow.h"
#include "battle/fire_arrow.h"
#include "battle/lightning_ball.h"
#include "engine/fx/effect_pool.h"
#include "engine/fx/particle_system.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using engine::Vector3;

class ProjectileTest : public BattleTest {
 protected:
  // The pool has to exist before a shot ends, as the hit effect is taken from it and EffectsOut
  // reads it.
  void SetUp() override {
    BattleTest::SetUp();
    pool = engine::GameObject::Create("VFXPool")->AddComponent<engine::EffectPool>();
  }

  // A burst that lives a moment, so a spawned instance is still out when the test looks.
  static engine::EffectTemplate Burst(const std::string& name) {
    engine::EffectTemplate fx;
    fx.object = {name, [](engine::GameObject& root) {
                   auto* ps = root.AddComponent<engine::ParticleSystem>();
                   ps->bursts = {{0, 5}};
                   ps->duration = 0.5f;
                 }};
    return fx;
  }

  // The order matters: Launch takes the start point from the transform, so the position is set
  // first, and the effect is assigned before the shot can end. Launch also brings the start height
  // to 0.4, whatever height was given.
  template <typename T>
  T* Shoot(const Vector3& from, Monster* target, std::int32_t damage, bool targetIsEnemy,
           int level = 0) {
    auto* object = engine::GameObject::Create("shot");
    object->transform().SetPosition(from);
    auto* shot = object->AddComponent<T>();
    object->AddComponent<engine::TriggerVolume>()->radius = 0.1f;
    shot->destroyFx = Burst("hit");
    shot->Launch(level, target, damage, targetIsEnemy);
    return shot;
  }

  // The spawned instances of the pool that are out now.
  std::vector<engine::GameObject*> EffectsOut() const { return battle_testing::EffectsOut(*pool); }

  engine::EffectPool* pool = nullptr;
};

TEST_F(ProjectileTest, ArrowPassesItsOwnSideAndHurtsTheFirstOpponentOnce) {
  Monster* friendInWay = Spawn({MonsterType::Melee, 0, false, {0, 0, 2}});
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  Monster* enemyBehind = Spawn({MonsterType::Melee, 0, true, {0, 0, 6}});
  engine::Ref<Arrow> arrow = Shoot<Arrow>({0, 0.6f, 0}, enemy, 70, true);
  EXPECT_EQ(arrow->transform().position(), Vector3(0, 0.4f, 0));
  // The limit of 4 seconds only stops a shot that never ends; hitting a unit 5 units away takes
  // about one.
  ASSERT_TRUE(RunUntil([&] { return !arrow; }, 4));
  EXPECT_EQ(friendInWay->Hp(), friendInWay->maxHp);
  EXPECT_EQ(enemy->Hp(), enemy->maxHp - 70);
  EXPECT_EQ(enemyBehind->Hp(), enemyBehind->maxHp);
  const auto out = EffectsOut();
  ASSERT_EQ(out.size(), 1u);
  // The effect stands where the arrow was on contact, which comes before the centre of the unit,
  // hence the wide tolerance.
  EXPECT_NEAR(out[0]->transform().position().z, 5, 0.45);
}

TEST_F(ProjectileTest, ArrowThatMeetsNobodyEndsFifteenUnitsAwayAfterThreeSeconds) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {3, 0, 4}});
  // Lies exactly on the line of flight, 1 unit from the start, and must be passed because it is
  // dead.
  Monster* deadOnTheWay = Spawn({MonsterType::Melee, 0, true, {0.6f, 0, 0.8f}});
  deadOnTheWay->TakeDamage(100000);
  // Moved away after the launch: the arrow does not follow.
  engine::Ref<Arrow> arrow = Shoot<Arrow>({0, 0, 0}, enemy, 10, true);
  enemy->transform().SetPosition({-2, 0, 3});
  // Ends the wait just short of three seconds, so together with the next one it pins the lifetime
  // between 2.95 and 3.15.
  EXPECT_FALSE(RunUntil([&] { return !arrow; }, 2.95));
  EXPECT_TRUE(arrow);
  ASSERT_TRUE(RunUntil([&] { return !arrow; }, 0.2));
  const auto out = EffectsOut();
  ASSERT_EQ(out.size(), 1u);
  const Vector3 end = out[0]->transform().position();
  // The direction to (3, 4) is (0.6, 0.8), and 15 units along it is (9, 12). The aim was fixed at
  // launch, before the enemy moved.
  EXPECT_NEAR(end.x, 9, 1e-3);
  EXPECT_NEAR(end.y, 0.4f, 1e-4);
  EXPECT_NEAR(end.z, 12, 1e-3);
  EXPECT_EQ(enemy->Hp(), enemy->maxHp);
}

TEST_F(ProjectileTest, LightningBallGrowsThenFliesForSpeedSeconds) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, -5}});
  engine::Ref<LightningBall> ball = Shoot<LightningBall>({0, 0, 0}, enemy, 10, false);
  EXPECT_EQ(ball->transform().localScale(), Vector3(0.5f));
  Frames(9);  // 0.15 s
  EXPECT_GT(ball->transform().localScale().x, 0.5f);
  EXPECT_LT(ball->transform().localScale().x, 1);
  // While it grows, the ball stays where it was launched.
  EXPECT_NEAR(ball->transform().position().z, 0, 1e-6);
  Frames(12);  // 0.35 s
  EXPECT_EQ(ball->transform().localScale(), Vector3(1));
  EXPECT_LT(ball->transform().position().z, 0);
  // 0.35 s have passed already, so the ball is still alive at 5.2 s and gone by 5.4 s, which
  // covers the growth and the flight.
  EXPECT_FALSE(RunUntil([&] { return !ball; }, 4.85));
  EXPECT_TRUE(ball);
  ASSERT_TRUE(RunUntil([&] { return !ball; }, 0.2));
  EXPECT_EQ(enemy->Hp(), enemy->maxHp);  // a unit of the launcher's side
}

TEST_F(ProjectileTest, LightningBallIsSpentOnAUnitAtZeroHpForTripleDamage) {
  Monster* dead = Spawn({MonsterType::Melee, 0, true, {0, 0, 1.5f}});
  Monster* behind = Spawn({MonsterType::Melee, 0, true, {0, 0, 3}});
  dead->TakeDamage(100000);
  // Drops the entry of the first death, so the "Die" found later can only come from the ball.
  journal.clear();
  engine::Ref<LightningBall> ball = Shoot<LightningBall>({0, 0, 0}, behind, 40, true);
  ASSERT_TRUE(RunUntil([&] { return !ball; }, 3));
  EXPECT_EQ(behind->Hp(), behind->maxHp);
  EXPECT_EQ(dead->Hp(), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"Die"}));  // the death steps ran again
}

TEST_F(ProjectileTest, LightningBallHurtsTripleOnTheFirstOpponent) {
  Monster* enemy = Spawn({MonsterType::Melee, 0, true, {0, 0, 2}});
  engine::Ref<LightningBall> ball = Shoot<LightningBall>({0, 0, 0}, enemy, 40, true);
  ASSERT_TRUE(RunUntil([&] { return !ball; }, 3));
  // 3 * 40 = 120, leaving 380 of 500.
  EXPECT_EQ(enemy->Hp(), enemy->maxHp - 120);
}

TEST_F(ProjectileTest, ParabolaPeaksAtThreeTenthsOfItsLength) {
  const Vector3 s(0, 0.4f, 0), e(0, 0.4f, 6);
  // The lift is 4t(1 - t) * 0.3 * length: halfway along 6 units it is 1.8.
  EXPECT_NEAR(FireArrow::Parabola(s, e, 0.5f).y - 0.4f, 1.8f, 1e-5);
  EXPECT_EQ(FireArrow::Parabola(s, e, 1), e);
  EXPECT_EQ(FireArrow::Parabola(s, e, 0), s);
  // A slanted line: the lift is over the straight line between the ends.
  const Vector3 low(0, 0.02f, 6);
  // The full slanted length counts, not the distance on the ground. At a quarter of the way the
  // line is at 0.305 and the lift has 4 * 0.25 * 0.75 = 0.75 of its peak.
  const float length = glm::distance(s, low);
  EXPECT_NEAR(FireArrow::Parabola(s, low, 0.25f).y,
              glm::mix(0.4f, 0.02f, 0.25f) + 0.75f * 0.3f * length, 1e-5);
}

TEST_F(ProjectileTest, FireArrowLandsAfterLengthOverSpeedAndBurnsOnlyInsideItsRange) {
  // Chosen so the slanted path is exactly 6 long, which keeps the expected time and peak round.
  const float horizontal = std::sqrt(36.0f - 0.38f * 0.38f);  // |E - S| = 6 from 0.4 to 0.02
  Monster* target = Spawn({MonsterType::Melee, 0, true, {0, 0, horizontal}});
  Monster* near = Spawn({MonsterType::Melee, 0, true, {1, 0, horizontal}});
  // Exactly 1.5 from the landing point, where the range no longer reaches; the unit at 1 is burnt.
  Monster* edge = Spawn({MonsterType::Melee, 0, true, {-1.5f, 0, horizontal}});
  Monster* ownSide = Spawn({MonsterType::Melee, 0, false, {0, 0, horizontal + 0.5f}});
  // On the way, under the arc: untouched.
  Monster* underTheArc = Spawn({MonsterType::Melee, 0, true, {0, 0, 3}});

  engine::Ref<FireArrow> arrow = Shoot<FireArrow>({0, 1, 0}, target, 90, true);
  EXPECT_EQ(arrow->transform().position(), Vector3(0, 0.4f, 0));
  float peak = 0;
  double elapsed = 0;
  while (arrow && elapsed < 2) {
    // Steps of 0.01 s instead of the usual frame, to measure landing time and peak closely.
    world.Frame(0.01);
    elapsed += 0.01;
    // The frame just run may have destroyed the arrow, so it is checked again before use.
    if (arrow) peak = std::max(peak, arrow->transform().position().y);
  }
  // 6 units at 5 units a second.
  EXPECT_NEAR(elapsed, 1.2, 0.025);
  // The middle of the line from 0.4 to 0.02 is 0.21, plus the full lift of 1.8.
  EXPECT_NEAR(peak, 0.21f + 1.8f, 0.01);
  EXPECT_EQ(target->Hp(), target->maxHp - 90);
  EXPECT_EQ(near->Hp(), near->maxHp - 90);
  EXPECT_EQ(edge->Hp(), edge->maxHp);
  EXPECT_EQ(ownSide->Hp(), ownSide->maxHp);
  EXPECT_EQ(underTheArc->Hp(), underTheArc->maxHp);
  EXPECT_EQ(EffectsOut().size(), 1u);
}

TEST_F(ProjectileTest, FireColourFollowsTheUnitLevelUpToTheLastEntry) {
  Monster* target = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});
  auto* object = engine::GameObject::Create("fire");
  auto* arrow = object->AddComponent<FireArrow>();
  for (int i = 0; i < 2; ++i) {
    arrow->arrFireFx.push_back(
        engine::GameObject::Create("flame", object)->AddComponent<engine::ParticleSystem>());
  }
  arrow->colorByLevel = {engine::Gradient::Solid({1, 0, 0, 1}),
                         engine::Gradient::Solid({0, 0, 1, 1})};
  // Flames and colours are filled in before this call because Launch applies them, which is why
  // Shoot is not used here. Level 5 is past the two entries, so both flames take the last one.
  arrow->Launch(5, target, 1, true);
  for (auto* fx : arrow->arrFireFx) EXPECT_EQ(fx->colorOverLifetime, arrow->colorByLevel[1]);
}

}  // namespace
