// The cost of the battle logic: one fixed tick of a 20-against-20 fight of mixed kinds and levels,
// and whole fights from the first tick to the last death, headless on one core. Each runs three
// times: with timer rigs (the battle logic alone, argument 0), with the game's unit templates
// (models, state machines, trails and effects as well) in a world nobody draws, as a headless game
// runs (1), and with the same templates in a world that is drawn, every pose written and every
// effect placed as a window needs them (2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/action_controller.h"
#include "battle/arrow.h"
#include "battle/fire_arrow.h"
#include "battle/lightning_ball.h"
#include "battle/melee_hero.h"
#include "battle/ranged_hero.h"
#include "board/cell.h"
#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/melee_data_sheet.h"
#include "content/monster_resource.h"
#include "content/ranged_data_sheet.h"
#include "content/serializable_set.h"
#include "engine/core/game_object.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/effect_pool.h"
#include "engine/physics/trigger_volume.h"
#include "engine/platform/log.h"
#include "engine/ui/text_label_3d.h"
#include "flow/audio_manager.h"
#include "scene/unit_templates.h"

namespace {

// Raises the attack event every ATTACK_PERIOD seconds while attacking and the skill event a
// moment into a skill, as the heroes' clips do, without a model to pose.
class TimedRig : public ActionController {
 public:
  static constexpr float ATTACK_PERIOD = 0.8f;
  static constexpr float SKILL_DELAY = 0.4f;

  void Move(float) override { Enter(Stage::Move); }
  void Attack() override { Enter(Stage::Attack); }
  void Skill() override { Enter(Stage::Skill); }
  void Die() override { Enter(Stage::Die); }
  void Victory() override { Enter(Stage::Victory); }
  void SetOutline(bool) override {}
  bool ChangeLevel(int level) override { return level <= 6; }

 protected:
  void Update() override {
    if (!monster) return;
    clock_ += engine::Time::deltaTime();
    if (stage_ == Stage::Attack && clock_ >= ATTACK_PERIOD) {
      clock_ = 0;
      if (monster->TargetOK()) monster->OnAttack();
    } else if (stage_ == Stage::Skill && clock_ >= SKILL_DELAY) {
      stage_ = Stage::Idle;
      if (monster->TargetOK()) monster->OnSkill();
    }
  }

 private:
  enum class Stage { Idle, Move, Attack, Skill, Victory, Die };
  void Enter(Stage s) {
    stage_ = s;
    clock_ = 0;
  }
  Stage stage_ = Stage::Idle;
  float clock_ = 0;
};

engine::ObjectTemplate Projectile(const char* name, bool lightning, bool fire) {
  return {name, [lightning, fire](engine::GameObject& root) {
            if (fire) {
              root.AddComponent<FireArrow>();
              return;
            }
            if (lightning) {
              root.AddComponent<LightningBall>();
            } else {
              root.AddComponent<Arrow>();
            }
            root.AddComponent<engine::TriggerVolume>()->radius = 0.1f;
          }};
}

engine::ObjectTemplate UnitTemplate(MonsterType type) {
  return {type == MonsterType::Melee ? "Melee" : "Ranged", [type](engine::GameObject& root) {
            Monster* m = nullptr;
            if (type == MonsterType::Melee) {
              auto* melee = root.AddComponent<MeleeHero>();
              melee->customDatas = {{{}, false}, {{}, true}};
              melee->speed = 1.5f;
              m = melee;
            } else {
              m = root.AddComponent<RangedHero>();
            }
            for (int i = 0; i < 2; ++i) {
              auto* node = engine::GameObject::Create("rig", &root);
              m->arrActionController.push_back(node->AddComponent<TimedRig>());
              if (auto* ranged = dynamic_cast<RangedHero*>(m)) {
                RangedHeroCustomData data;
                data.bulletTemplate = Projectile("Arrow", false, false);
                data.specialBulletTemplate =
                    Projectile(i == 0 ? "FireArrow" : "LightningBall", i == 1, i == 0);
                data.bulletStartPos = engine::GameObject::Create("bulletStartPos", node);
                data.bulletStartPos->transform().SetLocalPosition({0, 0.6f, 0.3f});
                ranged->customDatas.push_back(data);
              }
            }
            m->rootBar = engine::GameObject::Create("rootBar", &root);
            m->healthBar =
                engine::GameObject::Create("healthBar", m->rootBar)->AddComponent<engine::Bar>();
            m->healthBarDisplay = m->healthBar;
            m->levelGO = engine::GameObject::Create("levelGO", &root);
            m->levelText = m->levelGO->AddComponent<engine::TextLabel3D>();
            auto* volume = root.AddComponent<engine::TriggerVolume>();
            volume->radius = 0.35f;
            volume->center = {0, 0.5f, 0};
          }};
}

void LoadTestSheets() {
  MeleeDataSheet::Dictionary melee;
  RangedDataSheet::Dictionary ranged;
  for (int level = 0; level < 14; ++level) {
    melee[level] = MeleeDataSheet(level, 400 + 150 * level, 30 + 12 * level);
    ranged[level] = RangedDataSheet(level, 250 + 90 * level, 25 + 10 * level);
  }
  MeleeDataSheet::SetDictionary(melee);
  RangedDataSheet::SetDictionary(ranged);
}

// Both halves full: each side has ten melee heroes in its two front rows and ten ranged heroes in
// its two back rows, at levels spread over 0-13.
struct Board {
  engine::ObjectTemplate melee;
  engine::ObjectTemplate ranged;
};

// The board and the sheets of a run: 0 the timer rigs, 1 and 2 the game's own templates and sheets.
const Board& Prepare(std::int64_t kind) {
  engine::Log::SetConsole(false);
  if (kind == 0) {
    static const Board timerRigs{UnitTemplate(MonsterType::Melee),
                                 UnitTemplate(MonsterType::Ranged)};
    LoadTestSheets();
    return timerRigs;
  }
  static const Board game = [] {
    const MonsterResource catalogue = UnitTemplates::Catalogue(
        MonsterResource::Load(AssetLocator::File(AssetLocator::UNITS_FILE)));
    return Board{catalogue.GetByType(MonsterType::Melee).unit,
                 catalogue.GetByType(MonsterType::Ranged).unit};
  }();
  Deserializer::Deserialize(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
  return game;
}

// Only the game's templates in a window draw anything.
void SetUpWorld(engine::World& world, std::int64_t kind) {
  engine::Presentation::SetDrawn(world, kind == 2);
}

void SetUpBoard(const Board& board) {
  // The scene's managers that every hit and swing asks for; without them each ask searches the
  // whole scene.
  engine::GameObject::Create("VFXPool")->AddComponent<engine::EffectPool>();
  engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  const engine::ObjectTemplate& melee = board.melee;
  const engine::ObjectTemplate& ranged = board.ranged;
  int n = 0;
  for (bool enemy : {true, false}) {
    for (int row = 0; row < 4; ++row) {
      for (int x = -2; x <= 2; ++x, ++n) {
        const bool front = row >= 2;
        const int z = enemy ? 7 - row : row;
        engine::GameObject* unit = engine::Instantiate(front ? melee : ranged, nullptr);
        unit->transform().SetPosition(Cell::ToRealPos({x, z}));
        unit->GetComponent<Monster>()->Init((n * 5) % 14, enemy);
      }
    }
  }
  for (Monster* m : std::vector<Monster*>(Monster::All())) m->StartFight();
}

bool Decided() {
  bool player = false, enemy = false;
  for (const Monster* m : Monster::All()) {
    if (m->Hp() <= 0) continue;
    (m->IsEnemy() ? enemy : player) = true;
  }
  return !(player && enemy);
}

constexpr double TICK = engine::Time::fixedDeltaTime;

void BM_BattleFixedTick20v20(benchmark::State& state) {
  const Board& board = Prepare(state.range(0));
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    SetUpWorld(*world, state.range(0));
    engine::Random::Seed(static_cast<std::uint32_t>(samples.size()));
    SetUpBoard(board);
    state.ResumeTiming();
    // The first ticks, while most of the fight still stands: the dearest part of a battle.
    for (int tick = 0; tick < 200 && !Decided(); ++tick) {
      const auto start = std::chrono::steady_clock::now();
      world->Frame(TICK);
      samples.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["ticks"] = static_cast<double>(samples.size());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
  }
}
BENCHMARK(BM_BattleFixedTick20v20)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_WholeBattle20v20(benchmark::State& state) {
  const Board& board = Prepare(state.range(0));
  double simulated = 0;
  double wall = 0;
  std::uint32_t seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    SetUpWorld(*world, state.range(0));
    engine::Random::Seed(seed++);
    SetUpBoard(board);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    int ticks = 0;
    while (!Decided() && ticks < 100000) {
      world->Frame(TICK);
      ++ticks;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += ticks * TICK;
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["battles_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sim_seconds_per_battle"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_WholeBattle20v20)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
