// The visible body of a unit: the unit asks its rig to walk, strike, cast, fall, cheer, show the
// drag highlight or take on a rig level, and never touches the model itself.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class Monster;

class ActionController : public engine::Component {
 public:
  // The unit that owns this rig, set by the unit at its wake-up; null on a display rig, which is
  // only ever put in the idle or victory state.
  Monster* monster = nullptr;

  virtual void Move(float speed) = 0;
  virtual void Attack() = 0;
  virtual void Skill() = 0;
  virtual void Die() = 0;
  virtual void Victory() = 0;
  virtual void SetOutline(bool enabled) = 0;
  // False when the rig cannot show that level; nothing changes then.
  virtual bool ChangeLevel(std::int32_t level) = 0;
};
