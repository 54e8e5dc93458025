// The battle's events on their own, with no game above it: what is told, in which order, and to
// whom.
#include "battle/battle_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/monster.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;
using engine::Vector3;

// Writes each event into the same journal as the test rigs, so the two interleave as they happen.
class Recorder : public BattleListener {
 public:
  explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}

  void OnUnitHit(Monster& unit) override { Note("hit", unit); }
  void OnUnitDied(Monster& unit) override { Note("died", unit); }
  void OnUnitMerged(Monster& unit) override { Note("merged", unit); }
  void OnLevelFirstReached(MonsterType type, std::int32_t level) override {
    journal_.push_back("first " + std::string(type == MonsterType::Melee ? "Melee" : "Ranged") +
                       " " + std::to_string(level));
  }

 private:
  // Level and health are read at the moment of the call, so an entry shows the unit's state when
  // the event was told, not its state at the end of the test.
  void Note(const char* what, const Monster& unit) {
    journal_.push_back(std::string(what) + " " + std::to_string(unit.Level()) + " hp " +
                       std::to_string(unit.Hp()));
  }

  std::vector<std::string>& journal_;
};

class BattleEventsTest : public BattleTest {
 protected:
  // Reads the position before MoveByMouse changes it, because Release takes the place where the
  // drag began.
  void Drop(Monster* m, Vector3 at) {
    const Vector3 start = m->transform().position();
    m->MoveByMouse(at);
    m->Release(start);
  }
};

TEST_F(BattleEventsTest, ABlowTellsTheHitBeforeItLandsAndADeathAfterTheFall) {
  // The recorder is declared before the subscription: locals are destroyed in reverse order, so
  // the subscription ends while its listener is still alive.
  Recorder recorder(journal);
  auto subscription = BattleEvents::Subscribe(recorder);
  Monster* unit = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});

  unit->TakeDamage(100);
  unit->TakeDamage(1000);

  // A hit carries the health before the blow: 500, then 500 - 100 = 400. The blow of 1000 stops at
  // 0 rather than going below, and the rig's "Die" falls between the hit and the death event.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"hit 0 hp 500", "hit 0 hp 400", "Die", "died 0 hp 0"}));
}

TEST_F(BattleEventsTest, AMergeTellsTheRiseThenTheFirstReachOnlyForALevelNotSavedBefore) {
  Recorder recorder(journal);
  auto subscription = BattleEvents::Subscribe(recorder);
  Monster* a = Spawn({MonsterType::Ranged, 0, false, {0, 0, 0}});
  Spawn({MonsterType::Ranged, 0, false, {1, 0, 0}});
  Monster::SaveAllMonsterData();
  Drop(a, {1, 0, 0});
  Monster* c = Spawn({MonsterType::Ranged, 0, false, {-1, 0, 0}});
  Spawn({MonsterType::Ranged, 0, false, {-2, 0, 0}});
  Monster::SaveAllMonsterData();
  // The first merge already reached Ranged level 1, so this one tells the merge and no first
  // reach. The 360 health is 300 + 60 * 1 from the fixture's sheet.
  Drop(c, {-2, 0, 0});
  // At the last level a merge is refused and tells nothing.
  Monster* e = Spawn({MonsterType::Melee, 13, false, {0, 0, 1}});
  // LoadSheets fills levels 0 to 13, so this pair has no sheet to rise to.
  Spawn({MonsterType::Melee, 13, false, {1, 0, 1}});
  Drop(e, {1, 0, 1});

  EXPECT_EQ(journal,
            (std::vector<std::string>{"merged 1 hp 360", "first Ranged 1", "merged 1 hp 360"}));
}

TEST_F(BattleEventsTest, AListenerIsToldWhileItsSubscriptionLastsMovedOrNot) {
  std::vector<std::string> first;
  std::vector<std::string> second;
  Recorder one(first);
  Recorder two(second);
  auto subscriptionOne = BattleEvents::Subscribe(one);
  BattleEvents::Subscription subscriptionTwo = BattleEvents::Subscribe(two);
  Monster* unit = Spawn({MonsterType::Melee, 0, true, {0, 0, 5}});

  unit->TakeDamage(1);
  BattleEvents::Subscription moved = std::move(subscriptionTwo);
  unit->TakeDamage(1);
  moved.Reset();
  unit->TakeDamage(1);
  { BattleEvents::Subscription scoped = BattleEvents::Subscribe(two); }
  unit->TakeDamage(1);

  EXPECT_EQ(first.size(), 4u);
  // The second listener hears the blow at 500 and, through the moved subscription, the one at 499.
  // Reset comes before the third blow, and the scoped subscription has ended before the fourth.
  EXPECT_EQ(second, (std::vector<std::string>{"hit 0 hp 500", "hit 0 hp 499"}));
}

}  // namespace
