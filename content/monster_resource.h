// The unit catalogue: the unit templates and, per kind, one portrait per hero level. Portraits are
// file names ("<unit object name>_<0-based level>.png"): the portrait capture writes them under the
// data folder + "/Game/Screenshots", and the game shows the cropped ones shipped in the assets'
// portraits folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/monster_template.h"

class MonsterResource {
 public:
  // The hero cards show this many levels per kind; the portrait arrays and both stat sheets cover
  // levels 0 to HERO_LEVELS - 1.
  static constexpr int HERO_LEVELS = 14;
  static constexpr const char* PORTRAIT_FOLDER = "/Game/Screenshots";
  static constexpr const char* SHIPPED_PORTRAITS = "portraits";

  std::vector<MonsterTemplate> datas;
  std::vector<std::string> meleeAvatars;
  std::vector<std::string> rangedAvatars;

  // The first template of that kind in `datas`; a kind without one raises ContentError.
  const MonsterTemplate& GetByType(MonsterType type) const;
  MonsterTemplate& GetByType(MonsterType type);

  const std::vector<std::string>& Avatars(MonsterType type) const;
  // The shipped portrait of that kind and level; std::out_of_range past the array.
  std::filesystem::path AvatarPath(MonsterType type, int level) const;
  // The shipped portraits' folder among the assets.
  static std::filesystem::path PortraitDir();
  // Where the capture writes its full-size pictures: the data folder + PORTRAIT_FOLDER.
  static std::filesystem::path CaptureDir();
  // The file name the capture gives a unit object's portrait at a level.
  static std::string PortraitFileName(const std::string& unitName, int level);

  // {"datas":[{"type":0,"name":"Melee"},…],"meleeAvatars":["Melee_0.png",…],"rangedAvatars":[…]}.
  // The templates come out named and empty; the scene gives them their builders.
  static MonsterResource FromJson(const nlohmann::ordered_json& json);
  static MonsterResource Load(const std::filesystem::path& file);
};
