/*
 * Plays out a duel in fixed time steps and turns many of them into a win rate. Fight copies the
 * units into fighters, then on each step lands the shots that are due, looks for a winner and lets
 * the living fighters act. The fallen stay in the vector with 0 hp, so a shot's target index holds
 * until it lands. Randomness comes from the caller's generator alone, so the same units and seed
 * repeat the same fight.
 */
#include "app/content_tool/duel_simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Fighter {
  DuelUnit unit;
  // Half an interval: a fighter in range from the start first swings after about 0.5 s, then about
  // once a second.
  float cooldown = DuelSimulation::ATTACK_INTERVAL / 2;
  int fury = 0;
  bool skillReady = false;
};

struct Shot {
  float landsAt;
  std::size_t target;
  std::int64_t damage;
};

float Distance(const DuelUnit& a, const DuelUnit& b) {
  return std::hypot(a.pos.x - b.pos.x, a.pos.y - b.pos.y);
}

// Nearest living opponent, the earlier one on a tie; npos when none is left.
std::size_t FindTarget(const std::vector<Fighter>& f, std::size_t self) {
  std::size_t best = std::numeric_limits<std::size_t>::max();
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i].unit.side == f[self].unit.side || f[i].unit.hp <= 0) continue;
    float d = Distance(f[self].unit, f[i].unit);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// With nobody left, or no units at all, `over` is true and the result is -1; -1 with `over` false
// means two sides still stand.
int Winner(const std::vector<Fighter>& f, bool& over) {
  int side = -1;
  for (const Fighter& x : f) {
    if (x.unit.hp <= 0) continue;
    if (side >= 0 && x.unit.side != side) {
      over = false;
      return -1;
    }
    side = x.unit.side;
  }
  over = true;
  return side;
}

// One swing: a normal hit gathers fury; the swing after fury reaches 100 is the skill.
std::int64_t Swing(Fighter& f, std::mt19937& rng, bool& skill) {
  // At 25 to 40 a swing, fury fills in three swings at best (3 * 40 = 120) and four at worst (4 *
  // 25 = 100), so the skill is the fourth or fifth swing. Fury above 100 is not carried over.
  skill = f.skillReady;
  if (skill) {
    f.skillReady = false;
    f.fury = 0;
    return std::int64_t{f.unit.damage} * DuelSimulation::SKILL_MULTIPLIER;
  }
  f.fury +=
      std::uniform_int_distribution<int>(DuelSimulation::FURY_MIN, DuelSimulation::FURY_MAX)(rng);
  if (f.fury >= DuelSimulation::MAX_FURY) f.skillReady = true;
  return f.unit.damage;
}

// Fighters act in vector order and melee damage counts at once, so a unit felled earlier in the
// step does not strike back.
void Step(std::vector<Fighter>& f, std::vector<Shot>& shots, float now, std::mt19937& rng) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i].unit.hp <= 0) continue;
    std::size_t t = FindTarget(f, i);
    if (t >= f.size()) continue;
    DuelUnit& self = f[i].unit;
    float d = Distance(self, f[t].unit);
    if (self.kind == MonsterType::Melee && d > DuelSimulation::ATTACK_RANGE) {
      float step = std::min(DuelSimulation::MELEE_SPEED * DuelSimulation::FIXED_STEP, d);
      self.pos += (f[t].unit.pos - self.pos) / d * step;
      // Walking restarts the wait, so a melee unit swings about 0.5 s after it comes into range.
      f[i].cooldown = DuelSimulation::ATTACK_INTERVAL / 2;
      continue;
    }
    f[i].cooldown -= DuelSimulation::FIXED_STEP;
    if (f[i].cooldown > 0) continue;
    // Added, not assigned, so the overshoot of one step does not stretch the average cadence.
    f[i].cooldown += DuelSimulation::ATTACK_INTERVAL;
    bool skill = false;
    std::int64_t damage = Swing(f[i], rng, skill);
    if (self.kind == MonsterType::Melee) {
      f[t].unit.hp = std::max<std::int64_t>(0, f[t].unit.hp - damage);
    } else {
      // From a distance of 5 an arrow lands after 5 / 5 = 1 s, a skill ball after 0.3 + 5 / 3,
      // about 1.97 s.
      float flight = skill ? DuelSimulation::SKILL_BALL_GROW + d / DuelSimulation::SKILL_BALL_SPEED
                           : d / DuelSimulation::ARROW_SPEED;
      shots.push_back({now + flight, t, damage});
    }
  }
}

void LandShots(std::vector<Fighter>& f, std::vector<Shot>& shots, float now) {
  std::erase_if(shots, [&](const Shot& s) {
    if (s.landsAt > now) return false;
    // A shot at a unit that is already down is lost, like an arrow flying on past it.
    if (f[s.target].unit.hp > 0)
      f[s.target].unit.hp = std::max<std::int64_t>(0, f[s.target].unit.hp - s.damage);
    return true;
  });
}

}  // namespace

int DuelSimulation::Fight(std::vector<DuelUnit> units, std::mt19937& rng) {
  std::vector<Fighter> f;
  for (const DuelUnit& u : units) f.push_back({u});
  std::vector<Shot> shots;
  for (float now = 0; now < MAX_SECONDS; now += FIXED_STEP) {
    LandShots(f, shots, now);
    bool over = false;
    int side = Winner(f, over);
    if (over) return side;
    Step(f, shots, now, rng);
  }
  return -1;
}

double DuelSimulation::WinRate(const std::vector<DuelUnit>& units, int trials) {
  int wins = 0;
  for (int seed = 1; seed <= trials; ++seed) {
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    // A draw or a timeout gives -1 and counts as not won.
    if (Fight(units, rng) == 0) ++wins;
  }
  return trials > 0 ? static_cast<double>(wins) / trials : 0.0;
}
