// One hero card: the name, portrait, hit points and damage of a unit kind at a level, or its name
// over a black silhouette and "?" while that level is still locked.
#pragma once

#include <array>
#include <string>

#include "board/monster_type.h"
#include "engine/core/component.h"
#include "engine/ui/texture.h"

namespace engine {
class Text;
class UIImage;
}  // namespace engine

class CardItem : public engine::Component {
 public:
  static constexpr int NAME_COUNT = 14;

  engine::Text* txtName = nullptr;
  engine::UIImage* imgAvatar = nullptr;  // may be absent
  engine::Text* txtHP = nullptr;
  engine::Text* txtDamage = nullptr;
  static const std::array<std::string, NAME_COUNT> warriorName;
  static const std::array<std::string, NAME_COUNT> rangerName;

  // With cache, a card keeps the name and portrait of its first fill.
  void SetUI(int level, int maxLevelUnlocked, MonsterType type, bool cache);

  // The card's name for a kind and level; a level outside the tables gives "?" and a log line.
  static std::string HeroName(MonsterType type, int level);
  // The catalogue's portrait of that kind and level; while its file does not exist (the capture
  // has not run yet) a drawn silhouette of the hero's class, with a log line.
  static engine::TexturePtr Portrait(MonsterType type, int level);
  // The drawn stand-in: a figure of the class (warrior, dual wielder, archer, mage) in its rank's
  // colour.
  static engine::TexturePtr Silhouette(MonsterType type, int level);

 private:
  bool isInitialized = false;
};
