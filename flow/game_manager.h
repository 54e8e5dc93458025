// The controller of the game's flow: sets each level up (map, enemies, the
// saved army), places the units the player buys, starts the fight, decides the
// end of a level and pays for it, and moves on to the next level or sets the
// same one up again. The only code that changes the level and stage.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_events.h"
#include "board/monster_type.h"
#include "content/level_resource.h"
#include "content/monster_ingame_data.h"
#include "content/monster_resource.h"
#include "content/serializable_set.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/fx/effect_template.h"
#include "engine/fx/particle_system.h"
#include "flow/game_stage.h"
#include "framework/date_time.h"
#include "framework/singleton.h"

class Monster;
class UserData;

class GameManager : public Kandor::Singleton<GameManager>, public BattleListener {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;
  static constexpr float INTERNET_TIME_DELAY = 0.5f;
  static constexpr std::int64_t FIRST_START_COIN = 1000;
  static constexpr float WIN_FEEDBACK_DELAY = 1.0f;
  static constexpr float LOSE_FEEDBACK_DELAY = 1.5f;
  static constexpr float ENDGAME_POPUP_DELAY = 2.0f;
  static constexpr int FIRST_LEVEL_WITH_EVENTS = 3;
  static constexpr float SPAWN_FX_BACK = 0.2f;
  static constexpr float SPAWN_START_SCALE = 0.2f;
  static constexpr float SPAWN_SCALE_TIME = 0.4f;
  static constexpr int LEVELS_PER_MAP = 3;

  SerializableSet excelData;
  MonsterResource monsterResource;
  LevelResource levelResource;
  engine::Ref<engine::GameObject> monsterContainer;
  engine::EffectTemplate spawnMonsterFx;
  engine::Ref<engine::ParticleSystem> winFx;
  std::vector<engine::Ref<engine::GameObject>> maps;

  // What the screens show as a level goes, bound by the scene: the HUD and the popups drive this
  // controller, so the controller tells them through these and never calls up into them. An empty
  // one is skipped.
  struct ScreenCalls {
    std::function<void(const std::string& text)> setLevelText;
    // The board of a level is set up: the tutorial starts where it is due.
    std::function<void()> levelSetUp;
    // The level's end popup opens, with the coins it paid.
    std::function<void(bool isWin)> levelEnded;
    // The coins earned while the game was closed are worth offering, counted up to checkTime.
    std::function<void(const Kandor::DateTime& checkTime)> offerOfflineReward;
  };
  ScreenCalls screens;

  // An address for this run in place of the build setting's time server; empty
  // keeps the setting.
  static inline std::string timeServerOverride;

  int Level() const { return levelIndex + 1; }
  GameStage Stage() const { return stage; }
  // A game is running and its board is being arranged: the only time units may be dragged.
  static bool InPrepareStage();
  // The current level's board is set up: both armies placed and the tutorial
  // shown where it is due. False while a set-up spreads over frames.
  bool LevelReady() const { return levelReady; }

  // A bought unit on the first free cell of the player's half, or nullptr when
  // it is full.
  Monster* SpawnMonster(MonsterType type, int level);
  Monster* SpawnMonster(MonsterType type, engine::Vector2Int xzPos, int level, bool isEnemy);
  void StartFight();
  void CheckEndgame();
  void NextLevel();
  void RetryLevel();

  // The map shown for a level index among m maps.
  static int MapIndexFor(int levelIndex, int mapCount);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Each death may end the level.
  void OnUnitDied(Monster& unit) override;

 private:
  engine::Task StartTask();
  void InitLevel(bool onStart);
  engine::Task InitLevelTask(bool onStart);
  void ShowMap(int index);
  // A store that did not open holds a profile the game never saw: the player is told, and the
  // session is played without writing over it.
  void CheckSavedGameReadable();
  // Layouts without enemies and enemies of levels without stats, logged once as the game starts;
  // those enemies are played at the nearest level the sheets hold.
  void CheckLevelLayouts();
  // The saved army as the set-up places it; saved back when it had to be changed.
  static std::vector<MonsterIngameData> PlayableArmy(UserData& profile);

  int levelIndex = 0;
  GameStage stage = GameStage::Prepare;
  bool levelReady = false;
  engine::TaskHandle initLevelTask;
  BattleEvents::Subscription battleEvents;
};
