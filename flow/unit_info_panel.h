// A hero's stat card over the enemy half while the board is arranged: a tap on one of the player's
// heroes shows its portrait, rank, level, hit points and damage, and what a merge into the next
// level would give. Any new press (a tap elsewhere, the start of a drag) or the fight closes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "battle/battle_events.h"
#include "board/monster_type.h"
#include "engine/core/ref.h"
#include "framework/singleton.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
}  // namespace engine

class UnitInfoPanel : public Kandor::Singleton<UnitInfoPanel>, public BattleListener {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::UIImage> portrait;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> hpText;
  engine::Ref<engine::Text> damageText;
  engine::Ref<engine::Text> nextText;

  struct Stats {
    std::int64_t hp = 0;
    std::int64_t damage = 0;
  };
  // The effective sheets' row of that kind and level, or nothing past the heroes' last level or
  // where the sheets hold no row.
  static std::optional<Stats> StatsOf(MonsterType type, std::int32_t level);
  // What the card's merge line says for a hero of that level.
  static std::string NextLine(MonsterType type, std::int32_t level);

  void Show(MonsterType type, std::int32_t level);
  void Hide();
  bool IsShown() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnUnitTapped(Monster& unit) override;

 private:
  BattleEvents::Subscription battleEvents;
  std::uint64_t shownInFrame = 0;
};
