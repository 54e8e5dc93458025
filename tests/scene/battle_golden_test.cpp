// A battle is a function of the board and the seed: shipped layouts against fixed armies, fought
// with the real unit templates (models, rigs, clips, projectiles) on the headless clock, give the
// same winner, the same number of fixed ticks and the same log of hits, skills and deaths every
// time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/monster.h"
#include "board/cell.h"
#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/level_resource.h"
#include "content/monster_resource.h"
#include "content/serializable_set.h"
#include "engine/core/game_object.h"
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
  // unit's fight, and watches each frame until one side is down, then a few seconds more.
  static Outcome Fight(const Battle& battle) {
    engine::World world;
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
    std::vector<engine::Ref<Monster>> refs(units.begin(), units.end());
    std::vector<std::int64_t> hp;
    std::vector<std::int32_t> fury;
    for (Monster* unit : units) {
      hp.push_back(unit->Hp());
      fury.push_back(unit->Fury());
    }
    const std::uint64_t firstTick = engine::Time::fixedTickCount();
    double after = -1;
    for (int frame = 0; frame < 60 * 300 && after < 3; ++frame) {
      world.Frame(1.0 / 60);
      const std::uint64_t tick = engine::Time::fixedTickCount() - firstTick;
      bool playerAlive = false, enemyAlive = false;
      for (std::size_t i = 0; i < refs.size(); ++i) {
        Monster* unit = refs[i].Get();
        const std::int64_t nowHp = unit ? unit->Hp() : 0;
        const std::int32_t nowFury = unit ? unit->Fury() : 0;
        const std::string who = "unit " + std::to_string(i);
        if (nowHp != hp[i]) {
          outcome.events.push_back(std::to_string(tick) + " " + who + " hp " +
                                   std::to_string(hp[i]) + "->" + std::to_string(nowHp));
          if (nowHp == 0) outcome.events.push_back(std::to_string(tick) + " " + who + " dies");
        }
        if (unit && fury[i] >= Monster::MAX_FURY && nowFury == 0) {
          outcome.events.push_back(std::to_string(tick) + " " + who + " skill");
        }
        hp[i] = nowHp;
        fury[i] = nowFury;
        if (nowHp > 0) (units[i]->IsEnemy() ? enemyAlive : playerAlive) = true;
      }
      if (!outcome.decided && !(playerAlive && enemyAlive)) {
        outcome.decided = true;
        outcome.playerWins = playerAlive;
        outcome.fixedTicks = tick;
      }
      if (outcome.decided) after += 1.0 / 60;
    }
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
    const Outcome second = Fight(battle);
    ASSERT_TRUE(first.decided);
    EXPECT_FALSE(first.events.empty());
    EXPECT_EQ(second.playerWins, first.playerWins);
    EXPECT_EQ(second.fixedTicks, first.fixedTicks);
    EXPECT_EQ(second.events, first.events);
    // A fight of a few seconds to a minute, not an instant and not an endless one.
    EXPECT_GT(first.fixedTicks, 50u);
    EXPECT_LT(first.fixedTicks, 50u * 120);
  }
  // The strong army wins.
  EXPECT_TRUE(Fight(battles[2]).playerWins);
}

}  // namespace
