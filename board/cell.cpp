/*
 * Maps world positions to board cells and back, and lists the cells of each half in a fixed order.
 * World z has one more strip than the board has rows: cell rows 0 to 3 sit at z 0 to 3 and rows 4
 * to 7 at z 5 to 8, so both conversions must shift by the same one. The lists are static, filled
 * on first request and then handed out by reference.
 */
#include "board/cell.h"

#include <cmath>
#include <limits>

namespace {

constexpr int MIN_X = -(Cell::WIDTH / 2);
constexpr int MAX_X = Cell::WIDTH / 2;
constexpr int MY_LAST_ROW = Cell::HEIGHT / 2 - 1;
constexpr int ENEMY_FIRST_ROW = Cell::HEIGHT / 2;
constexpr int ENEMY_FIRST_RANGED_ROW = ENEMY_FIRST_ROW + 2;

// Written out rather than left to std::nearbyint, so a changed FPU rounding mode cannot move a
// unit. Saturates instead of overflowing for positions far off the board.
std::int32_t RoundHalfToEven(float v) {
  // NaN would fail both range checks below and reach the integer cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  double r = std::floor(static_cast<double>(v));
  const double frac = static_cast<double>(v) - r;
  // A tie moves up only from an odd floor: 2.5 stays 2, 3.5 becomes 4, and -0.5 floors to -1 and
  // becomes 0. fmod keeps the sign, hence the test against 0 rather than 1.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (r < lo) return std::numeric_limits<std::int32_t>::min();
  if (r > hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

std::vector<engine::Vector2Int> Cell::allMyPos;
std::vector<engine::Vector2Int> Cell::allEnemyMeleePos;
std::vector<engine::Vector2Int> Cell::allEnemyRangedPos;

engine::Vector2Int Cell::ToXZCellPos(const engine::Vector3& worldPos) {
  const std::int32_t x = RoundHalfToEven(worldPos.x);
  const std::int32_t r = RoundHalfToEven(worldPos.z);
  // The gap strip at world z = 4 belongs to the enemy front row.
  return {x, r > ENEMY_FIRST_ROW ? r - 1 : r};
}

engine::Vector3 Cell::ToRealPos(const engine::Vector2Int& cell) {
  const float z = static_cast<float>(cell.y);
  return {static_cast<float>(cell.x), Y_OFFSET, cell.y > MY_LAST_ROW ? z + 1.0f : z};
}

engine::Vector3 Cell::ClampPos(const engine::Vector3& worldPos) {
  // The round trip snaps to a cell centre, so a z of 4 in the gap comes back as 5.
  return ToRealPos(ToXZCellPos(worldPos));
}

bool Cell::InMyRange(const engine::Vector2Int& cell) {
  return cell.x >= MIN_X && cell.x <= MAX_X && cell.y >= 0 && cell.y <= MY_LAST_ROW;
}

bool Cell::InEnemyRange(const engine::Vector2Int& cell) {
  return cell.x >= MIN_X && cell.x <= MAX_X && cell.y >= ENEMY_FIRST_ROW && cell.y < HEIGHT;
}

const std::vector<engine::Vector2Int>& Cell::AllMyPos() {
  if (allMyPos.empty()) {
    for (int z = 0; z <= MY_LAST_ROW; ++z) {
      for (int x = MAX_X; x >= MIN_X; --x) allMyPos.emplace_back(x, z);
    }
  }
  return allMyPos;
}

const std::vector<engine::Vector2Int>& Cell::GetEnemyPos(MonsterType type) {
  // Either list being empty rebuilds both, so the builder clears them first to avoid duplicates.
  if (allEnemyMeleePos.empty() || allEnemyRangedPos.empty()) BuildEnemyPos();
  return type == MonsterType::Melee ? allEnemyMeleePos : allEnemyRangedPos;
}

void Cell::BuildEnemyPos() {
  allEnemyMeleePos.clear();
  allEnemyRangedPos.clear();
  for (int z = ENEMY_FIRST_ROW; z < HEIGHT; ++z) {
    // Rows 4 and 5 go to melee, 6 and 7 to ranged, ten cells each.
    auto& list = z < ENEMY_FIRST_RANGED_ROW ? allEnemyMeleePos : allEnemyRangedPos;
    for (int x = MAX_X; x >= MIN_X; --x) list.emplace_back(x, z);
  }
}
