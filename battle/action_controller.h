// The visible body of a unit: the unit asks its rig to walk, strike, cast, fall, cheer, show the
// drag highlight or take on a rig level, and never touches the model itself.
#pragma once

#include <cstdint>

#include "board/monster_type.h"
#include "engine/core/component.h"

// What a rig may ask of the unit it belongs to. The unit drives its rigs and the rigs only answer
// through this, so a rig knows nothing else of the unit.
class RigOwner {
 public:
  virtual MonsterType Type() const = 0;
  // Whether the unit still has a living target: a clip's event that lands later must not hit.
  virtual bool TargetOK() const = 0;
  // The attack and skill events of the rig's clips.
  virtual void OnAttack() = 0;
  virtual void OnSkill() = 0;

 protected:
  ~RigOwner() = default;
};

class ActionController : public engine::Component {
 public:
  // The unit that owns this rig, set by the unit at its wake-up; null on a display rig, which is
  // only ever put in the idle or victory state.
  RigOwner* monster = nullptr;

  virtual void Move(float speed) = 0;
  virtual void Attack() = 0;
  virtual void Skill() = 0;
  virtual void Die() = 0;
  virtual void Victory() = 0;
  virtual void SetOutline(bool enabled) = 0;
  // False when the rig cannot show that level; nothing changes then.
  virtual bool ChangeLevel(std::int32_t level) = 0;
};
