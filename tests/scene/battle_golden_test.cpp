// A battle is a function of the board and the seed: shipped layouts against fixed armies, fought
// with the real unit templates (models, rigs, clips, projectiles) on the headless clock, give the
// same winner, the same number of fixed ticks and the same log of hits, skills and deaths every
// time, at twice the speed too, and where nobody draws the fight (poses left unwritten until a
// shot reads one, effects unplaced) as where it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_events.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/level_resource.h"
#include "content/monster_resource.h"
#include "content/serializable_set.h"
#include "engine/core/game_object.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/effect_pool.h"
#include "engine/platform/log.h"
#include "scene/unit_templates.h"

namespace {

struct Outcome {
  bool decided = false;
  bool playerWins = false;
  std::uint64_t fixedTicks = 0;
  std::vector<std::string> events;
};

struct Battle {
  int layout;                           // index into the shipped layouts
  std::vector<MonsterIngameData> army;  // the player's side
  std::uint32_t seed;
};

// Every strike and death as it happens, stamped with the fixed tick, and the tick at which the
// last unit of a side fell.
class EventLog : public BattleListener {
 public:
  EventLog(Outcome& outcome, const std::vector<engine::Ref<Monster>>& units)
      : outcome_(outcome), units_(units) {}

  void OnUnitHit(Monster& unit) override { Note(unit, "struck at " + std::to_string(unit.Hp())); }
  void OnUnitDied(Monster& unit) override {
    Note(unit, "dies");
    bool playerAlive = false, enemyAlive = false;
    for (const engine::Ref<Monster>& ref : units_) {
      const Monster* u = ref.Get();
      if (u && u->Hp() > 0) (u->IsEnemy() ? enemyAlive : playerAlive) = true;
    }
    if (outcome_.decided || (playerAlive && enemyAlive)) return;
    outcome_.decided = true;
    outcome_.playerWins = playerAlive;
    outcome_.fixedTicks = Tick();
  }
  std::uint64_t firstTick = 0;

 private:
  std::uint64_t Tick() const { return engine::Time::fixedTickCount() - firstTick; }
  void Note(const Monster& unit, const std::string& what) {
    const auto i = std::find_if(units_.begin(), units_.end(),
                                [&](const auto& ref) { return ref.Get() == &unit; }) -
                   units_.begin();
    outcome_.events.push_back(std::to_string(Tick()) + " unit " + std::to_string(i) + " " + what);
  }
  Outcome& outcome_;
  const std::vector<engine::Ref<Monster>>& units_;
};

class BattleGoldenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Deserializer::Deserialize(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
    levels = new LevelResource(LevelResource::Load(AssetLocator::File(AssetLocator::LEVELS_FILE)));
    catalogue = new MonsterResource(UnitTemplates::Catalogue(
        MonsterResource::Load(AssetLocator::File(AssetLocator::UNITS_FILE))));
  }
  static void TearDownTestSuite() {
    delete levels;
    delete catalogue;
  }

  // Places the board as the level set-up does (the layout's enemies, then the army), starts every
  // unit's fight at the time scale given (1 or 2), and watches it on frames of 1/30 s of game
  // time until one side is down, then a few seconds more.
  static Outcome Fight(const Battle& battle, float timeScale = 1, bool drawn = true) {
    engine::World world;
    engine::Presentation::SetDrawn(world, drawn);
    engine::GameObject::Create("VFXPool")->AddComponent<engine::EffectPool>();
    engine::Random::Seed(battle.seed);
    const auto& enemies = levels->levels.at(static_cast<std::size_t>(battle.layout)).enemies;
    std::vector<Monster*> units;
    auto place = [&](const MonsterIngameData& record, bool isEnemy) {
      engine::GameObject* object =
          engine::Instantiate(catalogue->GetByType(record.type).unit, nullptr);
      object->transform().SetPosition(Cell::ToRealPos(record.xzPos));
      auto* unit = object->GetComponent<Monster>();
      unit->Init(record.level, isEnemy);
      units.push_back(unit);
    };
    for (const MonsterIngameData& record : enemies) place(record, true);
    for (const MonsterIngameData& record : battle.army) place(record, false);
    world.Frame(1.0 / 60);  // wake-up and start, as the prepare stage would
    for (Monster* unit : units) unit->StartFight();

    Outcome outcome;
    const std::vector<engine::Ref<Monster>> refs(units.begin(), units.end());
    EventLog eventLog(outcome, refs);
    const BattleEvents::Subscription subscription = BattleEvents::Subscribe(eventLog);
    engine::Time::SetTimeScale(timeScale);
    const int framesPerLook = timeScale == 2 ? 1 : 2;
    std::vector<std::int64_t> hp;
    std::vector<std::int32_t> fury;
    for (Monster* unit : units) {
      hp.push_back(unit->Hp());
      fury.push_back(unit->Fury());
    }
    const std::uint64_t firstTick = engine::Time::fixedTickCount();
    eventLog.firstTick = firstTick;
    double after = -1;
    for (int look = 0; look < 30 * 300 && after < 3; ++look) {
      for (int i = 0; i < framesPerLook; ++i) world.Frame(1.0 / 60);
      const std::uint64_t tick = engine::Time::fixedTickCount() - firstTick;
      for (std::size_t i = 0; i < refs.size(); ++i) {
        Monster* unit = refs[i].Get();
        const std::int64_t nowHp = unit ? unit->Hp() : 0;
        const std::int32_t nowFury = unit ? unit->Fury() : 0;
        const std::string who = "unit " + std::to_string(i);
        if (nowHp != hp[i]) {
          outcome.events.push_back(std::to_string(tick) + " " + who + " hp " +
                                   std::to_string(hp[i]) + "->" + std::to_string(nowHp));
        }
        if (unit && fury[i] >= Monster::MAX_FURY && nowFury == 0) {
          outcome.events.push_back(std::to_string(tick) + " " + who + " skill");
        }
        hp[i] = nowHp;
        fury[i] = nowFury;
      }
      if (outcome.decided) after += 2.0 / 60;
    }
    engine::Time::SetTimeScale(1);
    return outcome;
  }

  static inline LevelResource* levels = nullptr;
  static inline MonsterResource* catalogue = nullptr;
};

TEST_F(BattleGoldenTest, SameBoardAndSeedFightTheSameBattle) {
  engine::LogCapture log;
  ASSERT_GE(levels->levels.size(), 10u);
  const Battle battles[] = {
      // Level 1's lone enemy against the first start's hero.
      {0, {{MonsterType::Melee, 0, {0, 3}}}, 1},
      // A mixed army against the fourth layout (melee in front, a ranged hero behind).
      {3,
       {{MonsterType::Melee, 1, {-1, 3}},
        {MonsterType::Melee, 0, {1, 3}},
        {MonsterType::Ranged, 1, {0, 0}},
        {MonsterType::Ranged, 0, {2, 0}}},
       42},
      // A strong army of both rigs of each kind against the tenth layout.
      {9,
       {{MonsterType::Melee, 4, {-2, 3}},
        {MonsterType::Melee, 5, {0, 3}},
        {MonsterType::Ranged, 4, {-1, 0}},
        {MonsterType::Ranged, 5, {1, 0}}},
       7},
  };
  for (const Battle& battle : battles) {
    SCOPED_TRACE("layout " + std::to_string(battle.layout));
    const Outcome first = Fight(battle);
    ASSERT_TRUE(first.decided);
    EXPECT_FALSE(first.events.empty());
    // Again, and at twice the speed: the game time then passes in half the frames.
    for (const float timeScale : {1.0f, 2.0f}) {
      SCOPED_TRACE("time scale " + std::to_string(timeScale));
      const Outcome again = Fight(battle, timeScale);
      EXPECT_EQ(again.playerWins, first.playerWins);
      EXPECT_EQ(again.fixedTicks, first.fixedTicks);
      EXPECT_EQ(again.events, first.events);
    }
    // A fight of a few seconds to a minute, not an instant and not an endless one.
    EXPECT_GT(first.fixedTicks, 50u);
    EXPECT_LT(first.fixedTicks, 50u * 120);
  }
  // The strong army wins.
  EXPECT_TRUE(Fight(battles[2]).playerWins);
}

TEST_F(BattleGoldenTest, AFightNobodyDrawsIsTheSameBattle) {
  engine::LogCapture log;
  // Ranged heroes of both rigs on both sides, so shots leave from rigs whose poses wait unwritten.
  const Battle battles[] = {
      {3,
       {{MonsterType::Melee, 1, {-1, 3}},
        {MonsterType::Melee, 0, {1, 3}},
        {MonsterType::Ranged, 1, {0, 0}},
        {MonsterType::Ranged, 0, {2, 0}}},
       42},
      {9,
       {{MonsterType::Melee, 4, {-2, 3}},
        {MonsterType::Melee, 5, {0, 3}},
        {MonsterType::Ranged, 4, {-1, 0}},
        {MonsterType::Ranged, 5, {1, 0}},
        {MonsterType::Ranged, 2, {-2, 1}},
        {MonsterType::Ranged, 3, {2, 1}}},
       11},
  };
  for (const Battle& battle : battles) {
    SCOPED_TRACE("layout " + std::to_string(battle.layout));
    const Outcome drawn = Fight(battle);
    ASSERT_TRUE(drawn.decided);
    for (const float timeScale : {1.0f, 2.0f}) {
      SCOPED_TRACE("time scale " + std::to_string(timeScale));
      const Outcome unseen = Fight(battle, timeScale, false);
      EXPECT_TRUE(unseen.decided);
      EXPECT_EQ(unseen.playerWins, drawn.playerWins);
      EXPECT_EQ(unseen.fixedTicks, drawn.fixedTicks);
      EXPECT_EQ(unseen.events, drawn.events);
    }
  }
}

}  // namespace
