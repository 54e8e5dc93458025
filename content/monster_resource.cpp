/*
 * Loads the unit catalogue and answers lookups by kind and level. FromJson checks the shape, reads
 * the templates, then the two portrait lists, and throws ContentError at the first bad entry.
 * Lookups search the loaded vectors directly, so edits to those public fields show at once. The
 * path helpers keep the shipped portraits and the captured pictures in separate folders.
 */
#include "content/monster_resource.h"

#include <fmt/format.h>

#include "content/asset_locator.h"
#include "content/content_error.h"
#include "content/json_file.h"
#include "engine/platform/platform.h"
#include "engine/platform/text_excerpt.h"

namespace {

using Json = nlohmann::ordered_json;

const char* KindName(MonsterType type) {
  return type == MonsterType::Melee ? "Melee" : "Ranged";
}

// The order of the array is kept because the position is the level: the name at index 3 is the
// portrait of level 3.
std::vector<std::string> ReadNames(const Json& json, const char* member) {
  auto it = json.find(member);
  if (it == json.end() || !it->is_array()) {
    throw ContentError(std::string("the unit catalogue has no array ") + member);
  }
  std::vector<std::string> names;
  for (const Json& name : *it) {
    if (!name.is_string())
      throw ContentError(std::string(member) + ": " + engine::TextExcerpt::Cut(name.dump()) +
                         " is no file name");
    names.push_back(name.get<std::string>());
  }
  return names;
}

MonsterTemplate ReadTemplate(const Json& json, std::size_t index) {
  const std::string where = "datas[" + std::to_string(index) + "]";
  // Each contains comes before the operator[] it guards, which must not be used on a const object
  // for a missing member. A kind written as 0.0 or "0" is refused here.
  if (!json.is_object() || !json.contains("type") || !json["type"].is_number_integer() ||
      !json.contains("name") || !json["name"].is_string()) {
    throw ContentError(where + ": expected {\"type\": 0 or 1, \"name\": text}");
  }
  // Compared as read, never narrowed first: 4294967297 must not pass as kind 1.
  const Json& type = json["type"];
  const bool melee = type == static_cast<int>(MonsterType::Melee);
  if (!melee && type != static_cast<int>(MonsterType::Ranged)) {
    throw ContentError(where + ".type: " + engine::TextExcerpt::Cut(type.dump()) +
                       " is no unit kind");
  }
  MonsterTemplate t;
  t.type = melee ? MonsterType::Melee : MonsterType::Ranged;
  t.unit.name = json["name"].get<std::string>();
  return t;
}

}  // namespace

// When a kind occurs twice, the earlier entry hides the later one. The reference points into
// datas, so adding or removing templates can invalidate it.
const MonsterTemplate& MonsterResource::GetByType(MonsterType type) const {
  for (const MonsterTemplate& t : datas) {
    if (t.type == type) return t;
  }
  throw ContentError(fmt::format("the unit catalogue has no template of kind {}", KindName(type)));
}

MonsterTemplate& MonsterResource::GetByType(MonsterType type) {
  // as_const selects the const overload; without it this method would call itself forever. Casting
  // the const away is allowed because this object is not const here.
  return const_cast<MonsterTemplate&>(std::as_const(*this).GetByType(type));
}

const std::vector<std::string>& MonsterResource::Avatars(MonsterType type) const {
  return type == MonsterType::Melee ? meleeAvatars : rangedAvatars;
}

std::filesystem::path MonsterResource::AvatarPath(MonsterType type, int level) const {
  // A negative level turns into a huge index in the cast, so at() throws for -1 just as it does
  // past the end.
  return PortraitDir() / Avatars(type).at(static_cast<std::size_t>(level));
}

std::filesystem::path MonsterResource::PortraitDir() {
  return AssetLocator::Dir() / SHIPPED_PORTRAITS;
}

std::filesystem::path MonsterResource::CaptureDir() {
  // Joined as text because PORTRAIT_FOLDER begins with a slash: the path operator / would take it
  // as a rooted path and drop the data folder.
  return engine::Platform::DataPath().string() + PORTRAIT_FOLDER;
}

std::string MonsterResource::PortraitFileName(const std::string& unitName, int level) {
  // Unit "Melee" at level 3 gives Melee_3.png.
  return fmt::format("{}_{}.png", unitName, level);
}

MonsterResource MonsterResource::FromJson(const Json& json) {
  if (!json.is_object() || !json.contains("datas") || !json["datas"].is_array()) {
    throw ContentError("the unit catalogue must be an object with an array datas");
  }
  MonsterResource resource;
  for (std::size_t i = 0; i < json["datas"].size(); ++i) {
    resource.datas.push_back(ReadTemplate(json["datas"][i], i));
  }
  resource.meleeAvatars = ReadNames(json, "meleeAvatars");
  resource.rangedAvatars = ReadNames(json, "rangedAvatars");
  return resource;
}

MonsterResource MonsterResource::Load(const std::filesystem::path& file) {
  return JsonFile::Load(file, [](const nlohmann::ordered_json& json) { return FromJson(json); });
}
