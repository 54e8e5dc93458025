// The player profile, the one saved record of the game, and the economy formulas that turn the
// saved army and the level into prices and rewards. The formulas only read the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/monster_type.h"
#include "content/monster_ingame_data.h"
#include "framework/date_time.h"
#include "persistence/base_data.h"
#include "persistence/json_value_type_converter.h"

class UserData : public Kandor::BaseData<UserData> {
 public:
  static constexpr std::int64_t COST_BASE = 200;
  static constexpr std::int64_t COST_PER_INC = 100;
  static constexpr std::int64_t REWARD_BASE = 1000;
  static constexpr float REWARD_PER_INC = 1.1f;
  static constexpr std::int64_t MAX_OFFLINE_REWARD_RATIO = 5;
  static constexpr std::int64_t MAX_REWARD = 10'000'000'000;

  std::int64_t coin = 0;
  std::int32_t level = 0;
  bool removedAds = false;
  std::int32_t adsCount = 0;
  std::int64_t lastLogin = 0;  // ticks, local time; 0 = never
  std::vector<MonsterIngameData> units;

  // Price of a new unit of that kind: level 0, or a given level (what buying and merging the
  // level-0 units would cost). A level of 63 or more raises std::overflow_error.
  std::int64_t CalCost(MonsterType type) const;
  std::int64_t CalCost(MonsterType type, std::int32_t unitLevel) const;
  std::int64_t GetInGameReward() const;
  std::int64_t GetReward(bool isWin) const;
  // Negative when checkTime lies before lastLogin; callers compare with one win reward.
  std::int64_t GetOfflineReward(const Kandor::DateTime& checkTime) const;

  // Credits a reward: the balance stops at the largest 64-bit amount instead of wrapping, and a
  // balance left below 0 by an older build counts as 0. Returns what the balance rose by, for the
  // count-up; a negative amount adds nothing.
  std::int64_t AddCoin(std::int64_t amount);

  bool operator==(const UserData&) const = default;
};

// The stored JSON form: the fields above, in order. Missing members keep their fresh values; a
// member of the wrong type raises.
void to_json(Kandor::Json& j, const UserData& data);
// Appends the text that to_json's tree dumps compactly, byte for byte, without building the tree.
void AppendJson(std::string& out, const UserData& data);
void from_json(const Kandor::Json& j, UserData& data);
