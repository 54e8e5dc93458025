// The least a unit on the board must tell for its placement to be recorded: its kind, its level and
// where it stands. The battlefield's units implement it; the cell is always derived from the world
// position, so a record names the cell under the unit, not where it was put.
#pragma once

#include <cstdint>

#include "board/cell.h"
#include "board/monster_type.h"
#include "engine/core/math.h"

class PlacedUnit {
 public:
  virtual MonsterType Type() const = 0;
  virtual std::int32_t Level() const = 0;
  virtual engine::Vector3 WorldPosition() const = 0;

  engine::Vector2Int XZCellPos() const { return Cell::ToXZCellPos(WorldPosition()); }

 protected:
  ~PlacedUnit() = default;
};
