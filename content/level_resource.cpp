/*
 * Turns the level catalogue into JSON and back. FromJson walks the levels and their enemies,
 * handing down a path such as levels[2].enemies[0] that the helpers extend, so an error names the
 * exact place. The first bad entry throws, and the partly built catalogue is dropped. ToJson
 * writes the same shape with plain numbers, which FromJson accepts again.
 */
#include "content/level_resource.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "content/content_error.h"
#include "content/json_file.h"
#include "engine/platform/text_excerpt.h"

namespace {

using Json = nlohmann::ordered_json;

// Values that are out of range or malformed drop out of their branch to the single throw at the
// end: 2147483647 is returned, 2147483648 is refused. A fraction such as 1.0 matches no branch and
// is refused too.
std::int32_t ReadInt(const Json& object, const char* member, const std::string& where) {
  auto it = object.find(member);
  if (it == object.end()) throw ContentError(where + ": the member " + member + " is missing");
  // is_number_integer is also true for unsigned numbers, so this test has to come first.
  if (it->is_number_unsigned()) {
    // Read unsigned first: above the signed 64-bit range a signed read would wrap negative.
    auto v = it->get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<std::int32_t>(v);
  } else if (it->is_number_integer()) {
    auto v = it->get<std::int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
  } else if (it->is_string()) {
    // Decimal digits with an optional minus and nothing around them, as the saved army reads them.
    const std::string& text = it->get_ref<const std::string&>();
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it can't use, so "12a" yields 12 with end short of
    // the text; comparing end refuses it. Too many digits set ec instead.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
  }
  throw ContentError(where + "." + member + ": expected a 32-bit integer, found " +
                     engine::TextExcerpt::Cut(it->dump()));
}

MonsterIngameData EnemyFromJson(const Json& json, const std::string& where) {
  if (!json.is_object()) throw ContentError(where + ": an enemy must be an object");
  std::int32_t type = ReadInt(json, "type", where);
  // The kind is checked before the cast below, which would turn any integer into a MonsterType
  // without complaint.
  if (type != static_cast<int>(MonsterType::Melee) &&
      type != static_cast<int>(MonsterType::Ranged)) {
    throw ContentError(where + ".type: " + std::to_string(type) + " is no unit kind");
  }
  auto pos = json.find("xzPos");
  if (pos == json.end() || !pos->is_object()) {
    throw ContentError(where + ".xzPos: expected an object with x and y");
  }
  return {static_cast<MonsterType>(type),
          ReadInt(json, "level", where),
          {ReadInt(*pos, "x", where + ".xzPos"), ReadInt(*pos, "y", where + ".xzPos")}};
}

}  // namespace

// An index equal to the size is already refused, so an empty catalogue throws for index 0. The
// reference points into levels and lasts only until that vector is changed.
const LevelData& LevelResource::Get(std::size_t levelIndex) const {
  if (levelIndex >= levels.size()) {
    throw std::out_of_range("level index " + std::to_string(levelIndex) + " is past the last of " +
                            std::to_string(levels.size()) + " layouts");
  }
  return levels[levelIndex];
}

LevelResource LevelResource::FromJson(const Json& json) {
  // The order matters: operator[] on a const object needs the member to exist, so contains guards
  // it.
  if (!json.is_object() || !json.contains("levels") || !json["levels"].is_array()) {
    throw ContentError("a level catalogue must be an object with an array levels");
  }
  LevelResource resource;
  const Json& levels = json["levels"];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string where = "levels[" + std::to_string(i) + "]";
    const Json& level = levels[i];
    if (!level.is_object() || !level.contains("enemies") || !level["enemies"].is_array()) {
      throw ContentError(where + ": expected an object with an array enemies");
    }
    LevelData data;
    const Json& enemies = level["enemies"];
    for (std::size_t k = 0; k < enemies.size(); ++k) {
      data.enemies.push_back(
          EnemyFromJson(enemies[k], where + ".enemies[" + std::to_string(k) + "]"));
    }
    resource.levels.push_back(std::move(data));
  }
  return resource;
}

Json LevelResource::ToJson() const {
  // Starts as an array rather than a default null, so an empty catalogue is written as [] and can
  // be read back.
  Json levelsJson = Json::array();
  for (const LevelData& level : levels) {
    Json enemies = Json::array();
    for (const MonsterIngameData& e : level.enemies) {
      enemies.push_back({{"type", static_cast<int>(e.type)},
                         {"level", e.level},
                         {"xzPos", {{"x", e.xzPos.x}, {"y", e.xzPos.y}}}});
    }
    levelsJson.push_back({{"enemies", std::move(enemies)}});
  }
  return {{"levels", std::move(levelsJson)}};
}

LevelResource LevelResource::Load(const std::filesystem::path& file) {
  return JsonFile::Load(file, [](const nlohmann::ordered_json& json) { return FromJson(json); });
}
