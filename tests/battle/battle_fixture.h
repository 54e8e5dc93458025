// Small units on a headless world: a hero of either kind with test rigs that note every call and,
// when asked, raise the attack and skill events on a timer the way an animation would. Stat sheets
// are set per test and the profile lives in a real store in a scratch folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/action_controller.h"
#include "battle/arrow.h"
#include "battle/lightning_ball.h"
#include "battle/melee_hero.h"
#include "battle/monster.h"
#include "battle/ranged_hero.h"
#include "content/melee_data_sheet.h"
#include "content/ranged_data_sheet.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/effect_pool.h"
#include "engine/physics/trigger_volume.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/text_label_3d.h"
#include "flow/game_manager.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "tests/support/scratch_folder.h"

namespace battle_testing {

// A rig without a model: notes what the unit asks of it, accepts rig levels up to maxLevel and,
// with an attack period set, raises OnAttack while attacking and OnSkill a moment into a skill.
class TestRig : public ActionController {
 public:
  TestRig(std::vector<std::string>* journal, int maxLevel)
      : journal_(journal), maxLevel_(maxLevel) {}

  float attackPeriod = 0;  // 0: events only by hand
  float skillDelay = 0.3f;
  int rigLevel = -1;
  bool outline = false;
  std::string stage = "Idle";

  void Move(float) override { Enter("Move"); }
  void Attack() override { Enter("Attack"); }
  void Skill() override { Enter("Skill"); }
  void Die() override { Enter("Die"); }
  void Victory() override { Enter("Victory"); }
  void SetOutline(bool enabled) override { outline = enabled; }
  bool ChangeLevel(int level) override {
    if (level > maxLevel_) return false;
    rigLevel = level;
    return true;
  }

 protected:
  void Update() override {
    if (attackPeriod <= 0 || !monster) return;
    clock_ += engine::Time::deltaTime();
    if (stage == "Attack" && clock_ >= attackPeriod) {
      clock_ = 0;
      if (monster->TargetOK()) monster->OnAttack();
    } else if (stage == "Skill" && clock_ >= skillDelay) {
      clock_ = 0;
      stage = "SkillDone";
      if (monster->TargetOK()) monster->OnSkill();
    }
  }

 private:
  void Enter(const std::string& what) {
    stage = what;
    clock_ = 0;
    if (journal_) journal_->push_back(what);
  }

  std::vector<std::string>* journal_;
  int maxLevel_;
  float clock_ = 0;
};

// The instances a pool has handed out and not yet taken back.
inline std::vector<engine::GameObject*> EffectsOut(const engine::EffectPool& pool) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* child : pool.gameObject().children()) {
    if (child->activeSelf()) out.push_back(child);
  }
  return out;
}

// What Spawn makes: a unit of a kind and level, on a side, at a point, with test rigs.
struct UnitToSpawn {
  MonsterType type = MonsterType::Melee;
  int level = 0;
  bool isEnemy = false;
  engine::Vector3 position{0.0f};
  int rigs = 2;
  int rigMaxLevel = 6;
  float attackPeriod = 0;
};

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder("mf_battle_");
    engine::Platform::SetDataPath(dir_);
    Restart();
    engine::Random::Seed(7);
    LoadSheets();
  }

  // Hit points and damage rise with the level; each level's numbers are told apart in the tests.
  static void LoadSheets() {
    MeleeDataSheet::Dictionary melee;
    RangedDataSheet::Dictionary ranged;
    for (int level = 0; level < 14; ++level) {
      melee[level] = MeleeDataSheet(level, 500 + 100 * level, 20 + 10 * level);
      ranged[level] = RangedDataSheet(level, 300 + 60 * level, 15 + 8 * level);
    }
    MeleeDataSheet::SetDictionary(melee);
    RangedDataSheet::SetDictionary(ranged);
  }

  void TearDown() override {
    Restart();
    engine::Platform::SetDataPath(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir_);
  }

  // What a new process would see: the store on disk and nothing cached.
  static void Restart() {
    Kandor::LocalData::ResetForTests();
    UserData::ResetForTests();
  }

  // The saved army as a new process would read it from the store.
  static std::vector<MonsterIngameData> StoredArmy() {
    Restart();
    return UserData::Load().units;
  }

  Monster* Spawn(const UnitToSpawn& want) {
    engine::ObjectTemplate unit{
        want.type == MonsterType::Melee ? "Melee" : "Ranged",
        [this, want](engine::GameObject& root) {
          Monster* m = nullptr;
          if (want.type == MonsterType::Melee) {
            auto* melee = root.AddComponent<MeleeHero>();
            melee->customDatas.resize(static_cast<std::size_t>(want.rigs));
            m = melee;
          } else {
            m = root.AddComponent<RangedHero>();
          }
          for (int i = 0; i < want.rigs; ++i) {
            auto* node = engine::GameObject::Create("rig" + std::to_string(i), &root);
            auto* rig = node->AddComponent<TestRig>(&journal, want.rigMaxLevel);
            rig->attackPeriod = want.attackPeriod;
            m->arrActionController.push_back(rig);
            if (auto* ranged = dynamic_cast<RangedHero*>(m)) {
              RangedHeroCustomData data;
              data.bulletTemplate = ArrowTemplate();
              data.specialBulletTemplate = LightningTemplate();
              data.bulletStartPos = engine::GameObject::Create("bulletStartPos", node);
              data.bulletStartPos->transform().SetLocalPosition({0, 0.6f, 0.3f});
              ranged->customDatas.push_back(data);
            }
          }
          m->rootBar = engine::GameObject::Create("rootBar", &root);
          auto* bar = engine::GameObject::Create("healthBar", m->rootBar);
          m->healthBar = bar->AddComponent<engine::Bar>();
          m->healthBarDisplay = m->healthBar;
          m->enmeyGradient = engine::Gradient::Solid({1, 0, 0, 1});
          m->levelGO = engine::GameObject::Create("levelGO", &root);
          m->levelText = m->levelGO->AddComponent<engine::TextLabel3D>();
          auto* volume = root.AddComponent<engine::TriggerVolume>();
          volume->radius = 0.35f;
          volume->center = engine::Vector3(0, 0.5f, 0);
        }};
    engine::GameObject* object = engine::Instantiate(unit, nullptr);
    object->transform().SetPosition(want.position);
    auto* m = object->GetComponent<Monster>();
    m->Init(want.level, want.isEnemy);
    return m;
  }

  // Projectiles with a small trigger volume at their centre.
  static engine::ObjectTemplate ArrowTemplate() {
    return {"Arrow", [](engine::GameObject& root) {
              root.AddComponent<Arrow>();
              root.AddComponent<engine::TriggerVolume>()->radius = 0.1f;
            }};
  }
  static engine::ObjectTemplate LightningTemplate() {
    return {"LightningBall", [](engine::GameObject& root) {
              root.AddComponent<LightningBall>();
              root.AddComponent<engine::TriggerVolume>()->radius = 0.2f;
            }};
  }

  // The game flow controller with nothing to play: it tells the stage and decides the end. Its
  // start reads the game's own (empty) content, so the test's sheets are loaded again after it.
  GameManager* AddGameManager() {
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    Frames(2);
    for (Monster* m : std::vector<Monster*>(Monster::All())) engine::Destroy(&m->gameObject());
    Frames(1);
    LoadSheets();
    return game;
  }

  static TestRig* RigOf(const Monster* m) { return static_cast<TestRig*>(m->AC()); }

  void Frames(int count, double delta = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) world.Frame(delta);
  }
  // Steps frames until the condition holds or the limit passes; false on the limit.
  bool RunUntil(const std::function<bool()>& done, double seconds, double delta = 1.0 / 60.0) {
    for (double t = 0; t < seconds; t += delta) {
      if (done()) return true;
      world.Frame(delta);
    }
    return done();
  }

  std::filesystem::path dir_;
  engine::LogCapture log;
  std::vector<std::string> journal;
  engine::World world;
};

}  // namespace battle_testing
