// Level layouts, the unit catalogue and the board scene file: text -> the data the game builds
// levels and the board from, then the checks the content tool runs on them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/level_checker.h"
#include "content/level_resource.h"
#include "content/monster_resource.h"
#include "engine/platform/bounded_json.h"
#include "engine/platform/log.h"
#include "scene/board_scene_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsole(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)BoardSceneData::Parse(text);
  } catch (const std::exception&) {
  }
  nlohmann::ordered_json json;
  try {
    json = engine::BoundedJson::Parse<nlohmann::ordered_json>(text);
  } catch (const std::exception&) {
    return 0;
  }
  try {
    const LevelResource levels = LevelResource::FromJson(json);
    (void)LevelChecker::Check(levels, {0, 1, 2, 3}, {0, 1, 2, 3});
  } catch (const std::exception&) {
  }
  try {
    (void)MonsterResource::FromJson(json);
  } catch (const std::exception&) {
  }
  return 0;
}
