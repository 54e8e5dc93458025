/*
 * Runs one level after another as a cycle of set-up, fight and end. Start corrects the layouts and
 * reads the saved level, then InitLevel launches a coroutine that clears the board and spawns both
 * armies, without pauses on start and one unit per frame later. StartFight and each unit death
 * lead to CheckEndgame, which settles the level once, pays the coins and schedules the feedback
 * and the popup. NextLevel and RetryLevel go back through InitLevel, so the saved profile is what
 * carries the army and the coins from one level to the next.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <exception>
#include <set>

#include <fmt/format.h>

#include "battle/fix_width_camera.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "content/deserializer.h"
#include "content/playable_levels.h"
#include "engine/core/ease.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/fx/effect_pool.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "flow/army_placement.h"
#include "flow/audio_manager.h"
#include "flow/saved_game_notice.h"
#include "flow/speed_toggle.h"
#include "framework/extension_methods.h"
#include "framework/utils.h"
#include "persistence/local_data.h"
#include "persistence/setting_data.h"
#include "persistence/user_data.h"
#include "services/analytics_manager.h"

using engine::Vector2Int;
using engine::Vector3;

namespace {

constexpr const char* VFX_POOL = "VFXPool";

void Vibrate() {
  if (SettingData::VibrationEnable()) engine::Platform::Vibrate();
}

void PlayClip(engine::AudioClipPtr AudioManager::*clip) {
  if (AudioManager* audio = AudioManager::I()) AudioManager::PlaySound(audio->*clip);
}

}  // namespace

// With 4 maps, indices 0 to 2 give map 0, 3 to 5 give map 1, and 12 gives 12 / 3 = 4, 4 % 4 = 0,
// so the cycle starts again. Without maps the result is -1, which matches no entry in ShowMap.
int GameManager::MapIndexFor(int levelIndex, int mapCount) {
  if (mapCount <= 0) return -1;
  int k = (levelIndex / LEVELS_PER_MAP) % mapCount;
  return k < 0 ? k + mapCount : k;
}

void GameManager::Awake() {
  Singleton::Awake();
  // Only the instance that is I() subscribes, so a duplicate does not react to deaths as well.
  if (I() == this) battleEvents = BattleEvents::Subscribe(*this);
  FixWidthCamera::Fix();
  Deserializer::Deserialize(excelData);
}

// Corrects levelResource in place, so it has to run before the first InitLevel; later set-ups then
// spawn the adjusted levels without checking again.
void GameManager::CheckLevelLayouts() {
  const std::set<std::int32_t> held = PlayableLevels::Held();
  for (std::size_t i = 0; i < levelResource.levels.size(); ++i) {
    std::vector<MonsterIngameData>& enemies = levelResource.levels[i].enemies;
    if (enemies.empty()) {
      engine::Log::Warning("level {} has no enemy: its fight ends as soon as it starts", i + 1);
    }
    for (MonsterIngameData& enemy : enemies) {
      const std::int32_t playable = PlayableLevels::Nearest(enemy.level, held);
      if (playable == enemy.level) continue;
      engine::Log::Warning(
          "level {}: an enemy of level {} at ({}, {}) has no stats; it is played at "
          "level {}",
          i + 1, enemy.level, enemy.xzPos.x, enemy.xzPos.y, playable);
      enemy.level = playable;
    }
  }
}

void GameManager::OnDestroy() {
  battleEvents.Reset();
}

void GameManager::OnUnitDied(Monster& unit) {
  (void)unit;
  CheckEndgame();
}

bool GameManager::InPrepareStage() {
  const GameManager* game = I();
  return game && game->Stage() == GameStage::Prepare;
}

void GameManager::Start() {
  StartCoroutine(StartTask());
}

engine::Task GameManager::StartTask() {
  engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  CheckSavedGameReadable();
  CheckLevelLayouts();
  levelIndex = UserData::Cache().level;
  if (levelIndex < 0) {
    // Only a damaged or hand-edited profile gets here; a negative index names
    // no layout.
    engine::Log::Warning("saved level index {} is below 0; level 1 is played", levelIndex);
    levelIndex = 0;
  }
  InitLevel(true);
  co_await engine::WaitForSecondsRealtime(INTERNET_TIME_DELAY);
  if (timeServerOverride.empty()) {
    co_await Kandor::Utils::GetTimeFromInternet();
  } else {
    co_await Kandor::Utils::GetTimeFromInternet(timeServerOverride);
  }
  const Kandor::DateTime t = Kandor::Utils::internetTimeResult;
  // No usable time was obtained: lastLogin stays untouched and no offer is made.
  if (t.ticks <= Kandor::DateTime::MinValue().ticks) co_return;
  // A profile without a login time has nothing to measure from, so this run only sets the starting
  // point. The profile is loaded afresh because this coroutine has waited, and other code may have
  // saved coins or units meanwhile.
  if (UserData::Cache().lastLogin <= 0) {
    UserData profile = UserData::Load();
    profile.lastLogin = t.ticks;
    profile.Save();
    co_return;
  }
  const UserData& profile = UserData::Cache();
  const std::int64_t reward = profile.GetOfflineReward(t);
  engine::Log::Info("lastLogin={} offlineReward={}", Kandor::DateTime{profile.lastLogin}.ToString(),
                    reward);
  // Offered only above one win's reward: with a win worth 100, 100 offline coins bring no offer
  // and 101 do. lastLogin is not moved here, so skipping the offer does not discard the time away.
  if (profile.GetReward(true) < reward) {
    if (screens.offerOfflineReward) screens.offerOfflineReward(t);
  }
}

void GameManager::CheckSavedGameReadable() {
  const engine::PrefStore& store = engine::PrefStore::OfDataFolder();
  if (store.IsOpen() || Kandor::LocalData::WritesHeld()) return;
  engine::Log::Error(
      "the saved game cannot be read ({}); this session is played without saving, "
      "so the saved game stays as it is",
      store.Problem());
  // Must precede InitLevelTask, which saves a starter profile when it finds no units and would
  // otherwise write it over the unread game.
  Kandor::LocalData::HoldWrites();
  UserData::Load();  // forgets the empty record read from the store that did not open
  if (auto* notice = engine::FindObjectOfType<SavedGameNotice>()) notice->Show();
}

void GameManager::ShowMap(int index) {
  for (std::size_t i = 0; i < maps.size(); ++i) {
    engine::GameObject* map = maps[i].Get();
    if (!map) continue;
    bool shown = static_cast<int>(i) == index;
    if (map->activeSelf() != shown) map->SetActive(shown);
  }
}

void GameManager::InitLevel(bool onStart) {
  stage = GameStage::Prepare;
  SpeedToggle::FightEnded();
  levelReady = false;
  ShowMap(MapIndexFor(levelIndex, static_cast<int>(maps.size())));
  // A set-up still spreading over frames would place a second army beside the
  // new one.
  if (initLevelTask) StopCoroutine(initLevelTask);
  initLevelTask = StartCoroutine(InitLevelTask(onStart));
}

engine::Task GameManager::InitLevelTask(bool onStart) {
  UserData profile = UserData::Load();
  // A profile without units counts as a new game: it gets one level 0 melee unit at (0, 3), and
  // its coins are set to 1000, not raised by it.
  if (profile.units.empty()) {
    profile.units.push_back({MonsterType::Melee, 0, {0, 3}});
    profile.coin = FIRST_START_COIN;
    profile.Save();
  }
  // Made fit and saved before the first wait, so that no copy of the profile outlives it.
  const std::vector<MonsterIngameData> army = PlayableArmy(profile);
  if (!onStart) co_await engine::NextFrame();

  std::vector<Monster*>& all = Monster::All();
  // Each unit leaves the list before it is destroyed, so the loop ends whenever Destroy takes
  // effect. The front is read afresh after each wait, as the list may have changed during the
  // frame.
  while (!all.empty()) {
    Monster* unit = all.front();
    all.erase(all.begin());
    if (unit && !unit->gameObject().isDestroying()) engine::Destroy(&unit->gameObject());
    if (!onStart) co_await engine::NextFrame();
  }

  if (levelResource.levels.empty()) {
    engine::Log::Error("no level layout to play; the board stays empty");
    levelReady = true;
    co_return;
  }
  // Past the last layout the last one is played again: with 10 layouts, index 12 becomes 9 and
  // shows LEVEL 10. The check for an empty list above keeps this from giving -1.
  levelIndex = std::min(levelIndex, static_cast<int>(levelResource.levels.size()) - 1);
  if (screens.setLevelText) screens.setLevelText("LEVEL " + std::to_string(levelIndex + 1));

  const std::vector<MonsterIngameData> enemies = levelResource.levels[levelIndex].enemies;
  for (const MonsterIngameData& record : enemies) {
    SpawnMonster(record.type, record.xzPos, record.level, true);
    if (!onStart) co_await engine::NextFrame();
  }

  for (const MonsterIngameData& record : army) {
    SpawnMonster(record.type, record.xzPos, record.level, false);
    if (!onStart) co_await engine::NextFrame();
  }

  // Called before levelReady is set, so code that sees LevelReady() true can count on the screens
  // having been told.
  if (screens.levelSetUp) screens.levelSetUp();
  levelReady = true;
}

std::vector<MonsterIngameData> GameManager::PlayableArmy(UserData& profile) {
  ArmyPlacement::Result placement = ArmyPlacement::Place(profile.units, PlayableLevels::Held());
  for (std::size_t i = 0; i < placement.enemyZone.size(); ++i) {
    engine::Log::Error("Spawn hero on Enemy zone");
  }
  for (const std::string& fault : placement.faults) engine::Log::Warning("{}", fault);
  if (!placement.changed) return placement.army;
  // Saved as placed, so the board and the saved army agree and each fault is reported once.
  profile.units = placement.army;
  try {
    profile.Save();
  } catch (const std::exception& e) {
    engine::Log::Error("the army as placed cannot be saved: {}", e.what());
  }
  return placement.army;
}

Monster* GameManager::SpawnMonster(MonsterType type, Vector2Int xzPos, int level, bool isEnemy) {
  engine::GameObject* object =
      engine::Instantiate(monsterResource.GetByType(type).unit, monsterContainer.Get());
  Monster* unit = object->GetComponent<Monster>();
  if (!unit) {
    engine::Log::Error("the unit template of kind {} has no Monster component",
                       static_cast<int>(type));
    engine::Destroy(object);
    return nullptr;
  }
  object->transform().SetPosition(Cell::ToRealPos(xzPos));
  unit->Init(level, isEnemy);
  return unit;
}

Monster* GameManager::SpawnMonster(MonsterType type, int level) {
  std::vector<Vector2Int> free = Cell::AllMyPos();
  for (Monster* unit : Monster::All()) {
    std::erase(free, unit->XZCellPos());
  }
  if (free.empty()) return nullptr;
  // Melee units fill the free cells from the end of the list, the others from its start: of free
  // cells p, q, r, a melee unit gets r and a ranged one p.
  if (type == MonsterType::Melee) std::reverse(free.begin(), free.end());

  Monster* unit = SpawnMonster(type, free.front(), level, false);
  if (!unit) return nullptr;
  engine::Transform& transform = unit->transform();
  const Vector3 at = transform.position();
  engine::EffectPool::SpawnFrom(VFX_POOL, spawnMonsterFx,
                                {at.x, spawnMonsterFx.position.y, at.z - SPAWN_FX_BACK},
                                spawnMonsterFx.rotation);
  const Vector3 normalScale = transform.localScale();
  transform.SetLocalScale(Vector3(SPAWN_START_SCALE));
  engine::Tween::Scale(transform, normalScale, SPAWN_SCALE_TIME).SetEase(engine::Ease::OutQuart);
  return unit;
}

void GameManager::StartFight() {
  stage = GameStage::Fight;
  // A unit's fight start may not add or remove units, but a copy keeps the loop
  // safe if one does.
  const std::vector<Monster*> units = Monster::All();
  for (Monster* unit : units) unit->StartFight();
  SpeedToggle::FightStarted();
  // A side that is empty from the start has no death to ask for the end check.
  CheckEndgame();
}

void GameManager::CheckEndgame() {
  // Deaths can still arrive here after the end; this return keeps the reward from being paid
  // twice.
  if (stage == GameStage::End) return;
  bool playerAlive = false;
  bool enemyAlive = false;
  for (Monster* unit : Monster::All()) {
    if (unit->Hp() <= 0) continue;
    (unit->IsEnemy() ? enemyAlive : playerAlive) = true;
  }
  if (playerAlive && enemyAlive) return;
  stage = GameStage::End;
  // The cheer, the feedback and the popup's wait run at x1, as every screen after the fight does.
  SpeedToggle::FightEnded();
  // With nobody alive on either side this is false, so a draw counts and pays as a loss.
  const bool isWin = playerAlive;

  UserData profile = UserData::Load();
  if (isWin) {
    Kandor::ExtensionMethods::Delay(*this, WIN_FEEDBACK_DELAY, [this] {
      if (engine::ParticleSystem* fx = winFx.Get()) fx->Play();
      Vibrate();
      PlayClip(&AudioManager::win);
    });
  } else {
    Kandor::ExtensionMethods::Delay(*this, LOSE_FEEDBACK_DELAY, [] {
      Vibrate();
      PlayClip(&AudioManager::lose);
    });
  }
  // Paid and saved at once, not when the popup opens, so quitting during the 2 second wait does
  // not lose the coins.
  profile.AddCoin(profile.GetReward(isWin));
  profile.Save();
  // The delay is a task of this component and dies with it, so `this` is alive when it runs.
  Kandor::ExtensionMethods::Delay(*this, ENDGAME_POPUP_DELAY, [this, isWin] {
    if (screens.levelEnded) screens.levelEnded(isWin);
  });
  if (levelIndex + 1 >= FIRST_LEVEL_WITH_EVENTS) {
    AnalyticsManager::LogEvent(isWin ? "win" : "lose", {Parameter("level", levelIndex + 1),
                                                        Parameter("adsCount", profile.adsCount)});
  }
}

// The new index is saved before the set-up starts, because InitLevelTask loads its own copy of the
// profile and may save it back.
void GameManager::NextLevel() {
  levelIndex += 1;
  UserData profile = UserData::Load();
  profile.level = levelIndex;
  profile.Save();
  AnalyticsManager::SetMaxLevel(levelIndex);
  InitLevel(false);
}

// levelIndex stays, and the army is loaded from the saved profile, so the board is rebuilt from
// there and not from the units that survived.
void GameManager::RetryLevel() {
  InitLevel(false);
}
