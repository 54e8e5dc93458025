/*
 * Works out prices and rewards from the saved army, level and login time, and credits coins.
 * CalCost is the base of the pricing: the price for a higher level and the in-game reward both
 * start from it, as the offline reward starts from a win's GetReward. Prices raise when they leave
 * the 64-bit range, while GetReward and AddCoin stop at a cap.
 */
#include "persistence/user_data.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// 2^63 no longer fits a signed 64-bit integer, so 62 is the last level whose power can be cast
// back from double.
constexpr std::int32_t MAX_POWER_OF_TWO_LEVEL = 62;

// 2^level as a 64-bit integer, computed in double as the prices always have been.
std::int64_t PowerOfTwo(std::int32_t level) {
  if (level > MAX_POWER_OF_TWO_LEVEL) {
    throw std::overflow_error(fmt::format("unit level {} is too high for a price", level));
  }
  return static_cast<std::int64_t>(std::pow(2.0, level));
}

std::int64_t CheckedMul(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) throw std::overflow_error("price out of range");
  return out;
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) throw std::overflow_error("price out of range");
  return out;
}

// Nearest integer with ties to the even neighbour (the default rounding mode).
std::int64_t RoundToEven(double value) {
  return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace

std::int64_t UserData::CalCost(MonsterType type) const {
  std::int64_t worth = 0;
  for (const MonsterIngameData& unit : units) {
    if (unit.type == type) worth = CheckedAdd(worth, PowerOfTwo(unit.level));
  }
  // A unit counts as the 2^level level-0 units merged into it: levels 0 and 2 are worth 1 + 4 = 5,
  // so the price is 200 + 100 * 5 = 700.
  return CheckedAdd(COST_BASE, CheckedMul(COST_PER_INC, worth));
}

std::int64_t UserData::CalCost(MonsterType type, std::int32_t unitLevel) const {
  if (unitLevel == 0) return CalCost(type);
  const std::int64_t a = PowerOfTwo(unitLevel);
  const std::int64_t b = CalCost(type);
  // Sums a purchases, each COST_PER_INC dearer than the one before. For level 2 with b = 200: 200
  // + 300 + 400 + 500 = 1400, here 100 * (4 * 3 / 2) + 4 * 200.
  return CheckedAdd(CheckedMul(COST_PER_INC, CheckedMul(a, a - 1) / 2), CheckedMul(a, b));
}

std::int64_t UserData::GetInGameReward() const {
  return std::max(CalCost(MonsterType::Melee), CalCost(MonsterType::Ranged)) / 2 * 3;
}

std::int64_t UserData::GetReward(bool isWin) const {
  const double p = std::pow(static_cast<double>(REWARD_PER_INC), level);
  // The integer division makes the last factor a step: 1 up to level 9, 2 from level 10.
  const double raw = p * static_cast<double>(REWARD_BASE) * static_cast<double>(level / 10 + 1);
  // Capped before the conversion, so a level far beyond the cap never overflows it.
  const std::int64_t a = raw > static_cast<double>(MAX_REWARD) ? MAX_REWARD : RoundToEven(raw);
  // Divides before multiplying, so the remainder is dropped: a win of 1000 makes a loss of 666.
  return isWin ? a : a / 3 * 2;
}

std::int64_t UserData::GetOfflineReward(const Kandor::DateTime& checkTime) const {
  if (lastLogin <= 0) return 0;
  const double hours = checkTime.TotalHoursSince(Kandor::DateTime{lastLogin});
  // Three hours away earn one win reward, and the cap of 5 is reached after 15 hours.
  const double ratio = std::min(hours / 3.0, static_cast<double>(MAX_OFFLINE_REWARD_RATIO));
  return RoundToEven(ratio * static_cast<double>(GetReward(true)));
}

std::int64_t UserData::AddCoin(std::int64_t amount) {
  const std::int64_t before = coin;
  const std::int64_t base = std::max<std::int64_t>(coin, 0);
  if (__builtin_add_overflow(base, std::max<std::int64_t>(amount, 0), &coin)) {
    coin = std::numeric_limits<std::int64_t>::max();
  }
  // Measured after the cap, so it can be less than amount. From -50, adding 100 leaves 100 and
  // returns 100.
  return coin - std::max<std::int64_t>(before, 0);
}
