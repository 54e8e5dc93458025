// The one authority on board positions: cell <-> world conversion, snapping, the two halves, and
// the fixed cell orders that decide which free cell a new unit takes.
#pragma once

#include <cstdint>
#include <vector>

#include "board/monster_type.h"
#include "engine/core/math.h"

// Board positions are (x, z) with x in .x and z in .y.
class Cell {
 public:
  Cell() = delete;

  static constexpr int WIDTH = 5;
  static constexpr int HEIGHT = 8;
  static constexpr float Y_OFFSET = 0.0f;

  // Nearest cell, halves rounded to the even neighbour; no bounds, so off-board stays off-board.
  static engine::Vector2Int ToXZCellPos(const engine::Vector3& worldPos);
  static engine::Vector3 ToRealPos(const engine::Vector2Int& cell);
  static engine::Vector3 ClampPos(const engine::Vector3& worldPos);

  static bool InMyRange(const engine::Vector2Int& cell);
  static bool InEnemyRange(const engine::Vector2Int& cell);

  // The cached lists themselves: callers that remove entries copy them first.
  static const std::vector<engine::Vector2Int>& AllMyPos();
  static const std::vector<engine::Vector2Int>& GetEnemyPos(MonsterType type);

 private:
  static void BuildEnemyPos();

  static std::vector<engine::Vector2Int> allMyPos;
  static std::vector<engine::Vector2Int> allEnemyMeleePos;
  static std::vector<engine::Vector2Int> allEnemyRangedPos;
};
