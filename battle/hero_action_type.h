// The animation stage of a hero; also the values of the rig's int animation parameter "stage" and,
// by name, its states.
#pragma once

enum class HeroActionType {
  Idle = 0,
  Move = 1,
  Attack = 2,
  Skill = 3,
  Victory = 4,
  Die = 5,
};

// "Idle", "Move", ...: the state of the rig's state machine for that stage; "" for other values.
constexpr const char* HeroActionTypeName(HeroActionType type) {
  switch (type) {
    case HeroActionType::Idle:
      return "Idle";
    case HeroActionType::Move:
      return "Move";
    case HeroActionType::Attack:
      return "Attack";
    case HeroActionType::Skill:
      return "Skill";
    case HeroActionType::Victory:
      return "Victory";
    case HeroActionType::Die:
      return "Die";
  }
  return "";
}
