#include "tests/monkey/monkey_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "app/mergeforge/scene_lookup.h"
#include "app/mergeforge/script.h"
#include "app/mergeforge/script_runner.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "flow/end_game_popup.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/json_wrapper.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// No command of the monkey's lasts longer; a step that does is a stuck game.
constexpr int MAX_FRAMES_PER_STEP = 60 * 90;
// The board counts as settled after this many frames without a unit coming or going.
constexpr int SETTLED_FRAMES = 3;
constexpr int MAX_SETTLE_FRAMES = 600;

// The controls a player can press, popups and panels included; the monkey taps one only while it
// shows, as a finger would.
const char* const CONTROLS[] = {
    "meleeBtn",        "rangedBtn",        "buyMaxMeleeButton", "buyMaxRangedButton",
    "startFightBtn",   "inGameRewardBtn",  "settingsBtn",       "collectionBtn",
    "endGameVideoBtn", "noThankButton",    "endGameCloseBtn",   "offlineClaimBtn",
    "offlineVideoBtn", "battyClickButton", "battyVideoBtn",     "battyCloseBtn",
    "newUnitVideoBtn", "newUnitCloseBtn",  "cardCloseBtn",      "tabWarriorBtn",
    "tabRangerBtn",    "settingCloseBtn",  "vibrationToggle",   "soundToggle",
    "musicToggle",     "adCloseBtn"};
// Taps that move the game on; weighted up so that walks reach many levels.
const char* const PROGRESS[] = {"meleeBtn",        "rangedBtn",       "startFightBtn",
                                "noThankButton",   "endGameCloseBtn", "adCloseBtn",
                                "newUnitCloseBtn", "offlineClaimBtn", "battyCloseBtn",
                                "cardCloseBtn",    "settingCloseBtn"};

// Error lines written on purpose: the start's time fetch has no network in a walk, and scripted
// play reports a control that moved off the screen (the bat flies) between picking and pressing.
bool ExpectedError(const std::string& text) {
  return text.find("GetTimeFromInternet failed") != std::string::npos ||
         text.starts_with("script failed at monkey.txt");
}

struct Unit {
  int type, level, x, z;
  bool operator<(const Unit& o) const {
    return std::tie(type, level, x, z) < std::tie(o.type, o.level, o.x, o.z);
  }
  bool operator==(const Unit& o) const = default;
};

}  // namespace

MonkeyWalk::MonkeyWalk(std::uint32_t seed, std::filesystem::path dataDir)
    : random_(seed), dataDir_(std::move(dataDir)) {}

std::string MonkeyWalk::NextCommand() {
  std::uniform_int_distribution<int> pick(0, 99);
  const int kind = pick(random_);
  if (kind < 35) {
    std::vector<std::string> shown;
    for (const char* name : PROGRESS) {
      if (SceneLookup::FindActive(name)) shown.emplace_back(name);
    }
    if (!shown.empty()) return "tap " + shown[random_() % shown.size()];
  }
  if (kind < 55) {
    std::vector<std::string> shown;
    for (const char* name : CONTROLS) {
      if (SceneLookup::FindActive(name)) shown.emplace_back(name);
    }
    if (!shown.empty()) return "tap " + shown[random_() % shown.size()];
  }
  if (kind < 80) {
    // Mostly within the player's half, sometimes onto the enemy's.
    std::uniform_int_distribution<int> x(-2, 2), z(0, 3), anyZ(0, 7);
    const int toZ = pick(random_) < 85 ? z(random_) : anyZ(random_);
    return fmt::format("drag {} {} {} {}", x(random_), z(random_), x(random_), toZ);
  }
  if (kind < 92) {
    std::uniform_int_distribution<int> x(0, 1079), y(0, 1919);
    return fmt::format("tap-at {} {}", x(random_), y(random_));
  }
  std::uniform_real_distribution<double> seconds(0.0, 3.0);
  return fmt::format("wait {:.2f}", seconds(random_));
}

void MonkeyWalk::Break(const std::string& promise) {
  summary_.broken.push_back(fmt::format("step {} ({}), frame {}: {}", summary_.steps, command_,
                                        summary_.frames, promise));
}

void MonkeyWalk::CheckFrame() {
  const UserData& cached = UserData::Cache();
  if (cached.coin < 0) Break(fmt::format("coins went negative: {}", cached.coin));
  for (const MonsterIngameData& u : cached.units) {
    if (!Cell::InMyRange(u.xzPos)) {
      Break(fmt::format("a saved unit stands outside the player's half at ({}, {})", u.xzPos.x,
                        u.xzPos.y));
    }
  }
  const Kandor::LocalData::Entry stored = Kandor::LocalData::Inspect<UserData>();
  if (stored.state != Kandor::LocalData::EntryState::Readable) {
    Break("the stored profile is not readable: " + stored.problem);
  } else if (!(Kandor::JsonWrapper::FromJson<UserData>(stored.json) == cached)) {
    Break("the profile in the store differs from the cached one: " + stored.json.substr(0, 200));
  }

  // One level change for each end-of-level popup, and none elsewhere.
  GameManager* game = GameManager::I();
  UIManager* ui = UIManager::I();
  const int level = game ? game->Level() : 0;
  summary_.highestLevel = std::max(summary_.highestLevel, level);
  EndGamePopup* popup = ui ? ui->endGamePopup.Get() : nullptr;
  const bool shown = popup && popup->gameObject().activeInHierarchy();
  if (shown && !popupShown_) {
    if (summary_.popups > 0 && popupWasWin_ && levelChangesSincePopup_ == 0) {
      Break("a won level was followed by another end of level without moving on");
    }
    ++summary_.popups;
    popupWasWin_ = popup->IsWin();
    levelAtPopup_ = level;
    levelChangesSincePopup_ = 0;
  }
  popupShown_ = shown;
  // Past the last layout the game plays the last one again: the set-up clamps the number it
  // just moved on to, which is not a second change.
  const int layouts = game ? static_cast<int>(game->levelResource.levels.size()) : 0;
  const bool clamp = level == layouts && levelBeforeFrame_ == layouts + 1;
  if (level != levelBeforeFrame_ && summary_.frames > 1 && !clamp) {
    ++levelChangesSincePopup_;
    if (summary_.popups == 0 || levelChangesSincePopup_ > 1 || !popupWasWin_ ||
        (level != levelAtPopup_ + 1 && !(levelAtPopup_ == layouts && level == layouts + 1))) {
      Break(fmt::format("the level went from {} to {} ({} popups so far, last one {})",
                        levelBeforeFrame_, level, summary_.popups, popupWasWin_ ? "won" : "lost"));
    } else {
      ++summary_.levelsWon;
    }
  }
  levelBeforeFrame_ = level;
}

void MonkeyWalk::CheckArmyAfterDrop() {
  GameManager* game = GameManager::I();
  if (!game || game->Stage() != GameStage::Prepare) return;
  // A level's set-up places one unit a frame: the board is compared once it has settled, so a
  // drop made during the set-up is judged by what it left behind.
  std::size_t count = Monster::All().size();
  for (int f = 0, still = 0; f < MAX_SETTLE_FRAMES && still < SETTLED_FRAMES; ++f) {
    engine::World::Current().Frame(FRAME_SECONDS);
    ++summary_.frames;
    CheckFrame();
    still = Monster::All().size() == count ? still + 1 : 0;
    count = Monster::All().size();
  }
  if (game->Stage() != GameStage::Prepare) return;
  std::vector<Unit> board, saved;
  for (const Monster* m : Monster::All()) {
    if (!m->IsEnemy()) {
      board.push_back(
          {static_cast<int>(m->Type()), m->Level(), m->XZCellPos().x, m->XZCellPos().y});
    }
  }
  for (const MonsterIngameData& u : UserData::Cache().units) {
    saved.push_back({static_cast<int>(u.type), u.level, u.xzPos.x, u.xzPos.y});
  }
  std::sort(board.begin(), board.end());
  std::sort(saved.begin(), saved.end());
  if (board != saved) {
    Break(fmt::format("after the drop the board holds {} units, the saved army {}", board.size(),
                      saved.size()));
  }
}

void MonkeyWalk::PlayCommand(const std::string& command) {
  std::string error;
  std::optional<Script> script = Script::Parse(command + "\n", "monkey.txt", error);
  if (!script) {
    Break("the monkey wrote a script line the game refuses: " + error);
    return;
  }
  ScriptRunner runner(std::move(*script));
  // A control covered between picking and pressing fails at once, as a random press would.
  runner.SetTapReadyLimit(0);
  for (int f = 0; f < MAX_FRAMES_PER_STEP; ++f) {
    runner.BeforeFrame();
    if (runner.outcome() != ScriptRunner::Outcome::Running) break;
    engine::World::Current().Frame(FRAME_SECONDS);
    ++summary_.frames;
    CheckFrame();
  }
  // A tap on a control that went away between picking and pressing is the game's answer, not a
  // fault; anything still running after the limit is.
  if (runner.outcome() == ScriptRunner::Outcome::Running) Break("the step never ended");
  if (command.starts_with("drag")) CheckArmyAfterDrop();
}

MonkeyWalk::Summary MonkeyWalk::Run(int steps) {
  engine::LogCapture log;
  for (int s = 0; s < steps; ++s) {
    summary_.steps = s + 1;
    command_ = NextCommand();
    if (std::getenv("MF_MONKEY_TRACE")) {
      GameManager* game = GameManager::I();
      std::fprintf(stderr, "%d: %s (level %d, stage %d, coin %lld, units %zu)\n", s + 1,
                   command_.c_str(), game ? game->Level() : -1,
                   game ? static_cast<int>(game->Stage()) : -1,
                   static_cast<long long>(UserData::Cache().coin), UserData::Cache().units.size());
    }
    PlayCommand(command_);
    for (const engine::LogCapture::Line& line : log.Lines()) {
      if (line.level == engine::LogLevel::Error && !ExpectedError(line.text)) {
        Break("an error was logged: " + line.text.substr(0, 300));
      }
    }
    log.Clear();
  }
  return summary_;
}
