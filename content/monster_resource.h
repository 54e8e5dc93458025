// The unit catalogue: the unit templates and, per kind, one portrait per hero level. Portraits are
// references to the PNG files the portrait capture writes (data folder + "/Game/Screenshots",
// "<unit object name>_<0-based level>.png").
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

  std::vector<MonsterTemplate> datas;
  std::vector<std::string> meleeAvatars;
  std::vector<std::string> rangedAvatars;

  // The first template of that kind in `datas`; a kind without one raises ContentError.
  const MonsterTemplate& GetByType(MonsterType type) const;
  MonsterTemplate& GetByType(MonsterType type);

  const std::vector<std::string>& Avatars(MonsterType type) const;
  // Where the portrait of that kind and level lies; std::out_of_range past the array.
  std::filesystem::path AvatarPath(MonsterType type, int level) const;
  static std::filesystem::path PortraitDir();
  // The file name the capture gives a unit object's portrait at a level.
  static std::string PortraitFileName(const std::string& unitName, int level);

  // {"datas":[{"type":0,"name":"Melee"},…],"meleeAvatars":["Melee_0.png",…],"rangedAvatars":[…]}.
  // The templates come out named and empty; the scene gives them their builders.
  static MonsterResource FromJson(const nlohmann::ordered_json& json);
  static MonsterResource Load(const std::filesystem::path& file);
};
