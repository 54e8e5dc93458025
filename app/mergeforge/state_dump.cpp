/*
 * Gathers a snapshot of the running game into one ordered JSON object and writes it out. Capture
 * reads the managers, the unit list and the scene, and puts in defaults where the game manager or
 * the world does not exist, so the same top-level keys are present at any moment. Write takes one
 * capture, stores it indented in a file and, once that has succeeded, echoes it on the console.
 */
#include "app/mergeforge/state_dump.h"

#include <fmt/format.h>

#include "app/mergeforge/scene_lookup.h"
#include "battle/monster.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/file_writer.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/user_data.h"

namespace {

const char* StageName(GameStage stage) {
  switch (stage) {
    case GameStage::Prepare:
      return "Prepare";
    case GameStage::Fight:
      return "Fight";
    case GameStage::End:
      return "End";
  }
  // Reached by a stage value that none of the cases names.
  return "Prepare";
}

nlohmann::ordered_json UnitJson(const Monster& unit) {
  const engine::Vector2Int cell = unit.XZCellPos();
  nlohmann::ordered_json json;
  json["type"] = unit.Type() == MonsterType::Melee ? "Melee" : "Ranged";
  json["level"] = unit.Level();
  json["x"] = cell.x;
  json["z"] = cell.y;
  json["enemy"] = unit.IsEnemy();
  json["hp"] = unit.Hp();
  json["maxHp"] = unit.maxHp;
  json["fury"] = unit.Fury();
  return json;
}

}  // namespace

nlohmann::ordered_json StateDump::Capture() {
  nlohmann::ordered_json json;
  json["time"] = engine::Time::timeAsDouble();
  json["frame"] = engine::World::HasCurrent() ? engine::World::Current().frameCount() : 0;
  const GameManager* game = GameManager::I();
  json["level"] = game ? game->Level() : 0;
  // The index is one below the level: level 3 gives 2. Without a manager both are 0.
  json["levelIndex"] = game ? game->Level() - 1 : 0;
  json["stage"] = StageName(game ? game->Stage() : GameStage::Prepare);
  json["coin"] = UserData::Cache().coin;
  nlohmann::ordered_json units = nlohmann::ordered_json::array();
  for (const Monster* unit : Monster::All()) {
    if (unit) units.push_back(UnitJson(*unit));
  }
  json["units"] = std::move(units);
  nlohmann::ordered_json open = nlohmann::ordered_json::array();
  for (const char* name : POPUP_NAMES) {
    if (SceneLookup::FindActive(name)) open.push_back(name);
  }
  json["open"] = std::move(open);
  // Set first so that the key exists, as null, when there is no UI manager, no toast text or a
  // hidden one.
  json["toast"] = nullptr;
  if (const UIManager* ui = UIManager::I()) {
    if (const engine::Text* toast = ui->toastText.Get();
        toast && toast->gameObject().activeInHierarchy()) {
      json["toast"] = toast->text;
    }
  }
  json["timeScale"] = engine::Time::timeScale();
  return json;
}

bool StateDump::Write(const std::filesystem::path& file, std::string& error) {
  // One capture serves both outputs, so the file and the console line show the same moment.
  const nlohmann::ordered_json state = Capture();
  const std::string text = state.dump(2) + "\n";
  // The writer checks every write, the sync and the close: a full disk or device is a failure.
  error = engine::FileWriter::Write(file, text);
  if (!error.empty()) return false;
  engine::Platform::ShowOnConsole(fmt::format("dump {} {}", file.string(), state.dump()));
  return true;
}
