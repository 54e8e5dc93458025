// A small model of the fight used to balance the stat sheets: units on a line of the board attack
// on a fixed cadence, melee units walk into range first, ranged units' shots take their flight time
// to land, and every attack gathers 25-40 fury for a triple-damage skill at 100. It is a designer's
// yardstick, not the game's combat: it ignores animation lengths, area skills and body blocking.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "board/monster_type.h"
#include "engine/core/math.h"

struct DuelUnit {
  MonsterType kind = MonsterType::Melee;
  std::int64_t hp = 0;
  std::int32_t damage = 0;
  engine::Vector2 pos{0, 0};  // world x and z
  int side = 0;
};

class DuelSimulation {
 public:
  static constexpr float FIXED_STEP = 0.02f;
  static constexpr float ATTACK_INTERVAL = 1.0f;
  static constexpr float MELEE_SPEED = 1.0f;
  static constexpr float ATTACK_RANGE = 1.0f;
  static constexpr float ARROW_SPEED = 5.0f;
  static constexpr float SKILL_BALL_GROW = 0.3f;
  static constexpr float SKILL_BALL_SPEED = 3.0f;
  static constexpr int SKILL_MULTIPLIER = 3;
  static constexpr int FURY_MIN = 25;
  static constexpr int FURY_MAX = 40;
  static constexpr int MAX_FURY = 100;
  static constexpr float MAX_SECONDS = 300.0f;

  // The winning side, or -1 when both fall or the time runs out.
  static int Fight(std::vector<DuelUnit> units, std::mt19937& rng);
  // Share of `trials` fights (seeds 1..trials) that side 0 wins.
  static double WinRate(const std::vector<DuelUnit>& units, int trials);
};
