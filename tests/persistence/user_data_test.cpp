/*
 * Pins the numbers of a player's profile (rewards, prices, coin balance, saved text) and the rules
 * for reading and writing settings. The profile tests build a UserData in memory and compare its
 * results with worked tables, so they touch no store. The settings tests run on a fresh data
 * folder each, and look at every change from two sides: through SettingData and through the raw
 * entry in the preference store.
 */
#include "persistence/user_data.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/store/pref_store.h"
#include "persistence/json_wrapper.h"
#include "persistence/setting_data.h"
#include "persistence_fixture.h"

namespace {

using Kandor::DateTime;

UserData AtLevel(std::int32_t level) {
  UserData data;
  data.level = level;
  return data;
}

// Units stand side by side from x = -2, so levels {0, 0, 1} fill the cells (-2, 0), (-1, 0) and
// (0, 0).
std::vector<MonsterIngameData> Army(MonsterType type, std::initializer_list<std::int32_t> levels) {
  std::vector<MonsterIngameData> units;
  int x = -2;
  for (std::int32_t level : levels) units.push_back({type, level, {x++, 0}});
  return units;
}

TEST(UserDataTest, FreshProfile) {
  const UserData data;
  EXPECT_EQ(data.coin, 0);
  EXPECT_EQ(data.level, 0);
  EXPECT_FALSE(data.removedAds);
  EXPECT_EQ(data.adsCount, 0);
  EXPECT_EQ(data.lastLogin, 0);
  EXPECT_TRUE(data.units.empty());
  EXPECT_EQ(data.CalCost(MonsterType::Melee), 200);
  EXPECT_EQ(data.CalCost(MonsterType::Ranged), 200);
}

// Saves write the profile's text directly; it must be the tree's compact dump to the byte, or an
// older build (and every saved profile compared by its text) would see a different record.
TEST(UserDataTest, DirectJsonTextIsTheTreesDumpByteForByte) {
  // The limits of both widths catch a writer that narrows a number or negates it to print it: the
  // lowest value has no positive counterpart.
  constexpr std::int64_t LOW64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t HIGH64 = std::numeric_limits<std::int64_t>::max();
  constexpr std::int32_t LOW32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t HIGH32 = std::numeric_limits<std::int32_t>::max();
  UserData full;
  full.coin = 9'876'543'210;
  full.level = 123;
  full.removedAds = true;
  full.adsCount = 7;
  full.lastLogin = 638'400'000'000'000'000;
  full.units = Army(MonsterType::Ranged, {0, 5, 11, 12, 30});
  full.units.push_back({MonsterType::Melee, 3, {-10, 7}});
  UserData extreme;
  extreme.coin = LOW64;
  extreme.level = LOW32;
  extreme.adsCount = HIGH32;
  extreme.lastLogin = HIGH64;
  extreme.units = {{MonsterType::Melee, HIGH32, {LOW32, HIGH32}},
                   {MonsterType::Ranged, -1, {0, -1}}};
  const UserData cases[] = {UserData{}, AtLevel(1), full, extreme};
  std::string text = "left over from an earlier save, longer than some of the profiles here";
  // One buffer goes through all the cases, so each save must replace what the last one left,
  // neither appending to it nor leaving a tail.
  for (const UserData& data : cases) {
    SCOPED_TRACE(Kandor::JsonWrapper::ToJson(data));
    Kandor::JsonWrapper::ToJson(data, text);
    EXPECT_EQ(text, Kandor::Json(data).dump());
    EXPECT_EQ(Kandor::JsonWrapper::FromJson<UserData>(text), data);
  }
}

TEST(UserDataTest, RewardForEveryListedLevel) {
  struct Case {
    std::int32_t level;
    std::int64_t win, loss;
  };
  // The wins fit 1000 * 1.1^level * (1 + level / 10), with whole-number division in the last
  // factor, rounded and capped at 10^10. Level 10 gives 2593.74 * 2 = 5187. A loss pays a third of
  // the win, cut to a whole number, then doubled: 1100 / 3 = 366, so 732 and not 733. Dividing
  // last would change the table.
  const Case cases[] = {
      {0, 1000, 666},
      {1, 1100, 732},
      {2, 1210, 806},
      {3, 1331, 886},
      {4, 1464, 976},
      {5, 1611, 1074},
      {6, 1772, 1180},
      {7, 1949, 1298},
      {8, 2144, 1428},
      {9, 2358, 1572},
      {10, 5187, 3458},
      {11, 5706, 3804},
      {12, 6277, 4184},
      {20, 20183, 13454},
      {30, 69798, 46532},
      {100, 151587064, 101058042},
      {141, 10000000000, 6666666666},
      {142, 10000000000, 6666666666},
      {500, 10000000000, 6666666666},
      {100000, 10000000000, 6666666666},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtLevel(c.level).GetReward(true), c.win) << c.level;
    EXPECT_EQ(AtLevel(c.level).GetReward(false), c.loss) << c.level;
  }
  // Together with the row for 141 this places the cap: 141 is the first level to reach it.
  EXPECT_LT(AtLevel(140).GetReward(true), 10000000000);
}

TEST(UserDataTest, PricesCountOnlyUnitsOfTheirKind) {
  struct Case {
    const char* army;
    std::vector<MonsterIngameData> units;
    std::int64_t level0, level1, level2, level3;
  };
  // A unit weighs 2^level, and a level-0 unit costs 200 plus 100 for each unit of weight already
  // owned in that kind. A higher level costs as much as buying its weight in level-0 units one
  // after another. With levels 0, 0, 1 the weight is 4, so level 0 costs 600 and level 1 costs 600
  // + 700 = 1300.
  const Case cases[] = {
      {"none", {}, 200, 500, 1400, 4400},
      {"one level-0", Army(MonsterType::Melee, {0}), 300, 700, 1800, 5200},
      {"levels 0, 0, 1", Army(MonsterType::Melee, {0, 0, 1}), 600, 1300, 3000, 7600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.army);
    UserData data;
    data.units = c.units;
    EXPECT_EQ(data.CalCost(MonsterType::Melee), c.level0);
    EXPECT_EQ(data.CalCost(MonsterType::Melee, 0), c.level0);
    EXPECT_EQ(data.CalCost(MonsterType::Melee, 1), c.level1);
    EXPECT_EQ(data.CalCost(MonsterType::Melee, 2), c.level2);
    EXPECT_EQ(data.CalCost(MonsterType::Melee, 3), c.level3);
    // The army is all melee, so the ranged prices stay those of an empty board.
    EXPECT_EQ(data.CalCost(MonsterType::Ranged), 200);
    EXPECT_EQ(data.CalCost(MonsterType::Ranged, 3), 4400);
  }
}

TEST(UserDataTest, InGameRewardIsHalfAgainTheHigherPrice) {
  UserData data;
  EXPECT_EQ(data.GetInGameReward(), 300);
  data.units = Army(MonsterType::Melee, {0, 0, 1});
  // The melee price is 600 and the ranged one 200; the higher counts, so 600 * 1.5 = 900.
  EXPECT_EQ(data.GetInGameReward(), 900);
  data.units = Army(MonsterType::Ranged, {2, 2});  // S = 8: 1000
  EXPECT_EQ(data.GetInGameReward(), 1500);
}

TEST(UserDataTest, PriceOfAnUnreachableLevelRaisesInsteadOfOverflowing) {
  UserData data;
  // A level-63 unit would weigh 2^63, one more than the largest signed 64-bit number. The other
  // kind must still get its price.
  data.units = Army(MonsterType::Melee, {63});
  EXPECT_THROW(data.CalCost(MonsterType::Melee), std::overflow_error);
  EXPECT_EQ(data.CalCost(MonsterType::Ranged), 200);
  // Here the board is empty and the asked level alone is too much: the price is a sum over 2^40
  // purchases.
  EXPECT_THROW(UserData{}.CalCost(MonsterType::Ranged, 40), std::overflow_error);
}

TEST(UserDataTest, AddingCoinsStopsAtTheLargestBalanceAndNeverGoesBelowZero) {
  constexpr std::int64_t TOP = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t balance, amount, after, added;
  };
  // The return value is what was really added, which the caller can't tell from the amount: five
  // below the top, 1000 coins add only 5. A negative balance counts as zero before adding, and a
  // negative amount changes nothing.
  const Case cases[] = {
      {100, 50, 150, 50}, {TOP - 5, 1000, TOP, 5},
      {TOP, TOP, TOP, 0}, {-7'000, 1000, 1000, 1000},  // a balance an older build wrapped
      {100, -50, 100, 0}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.amount);
    UserData profile;
    profile.coin = c.balance;
    EXPECT_EQ(profile.AddCoin(c.amount), c.added);
    EXPECT_EQ(profile.coin, c.after);
  }
}

TEST(UserDataTest, OfflineRewardGrowsForFifteenHoursThenStops) {
  const std::int64_t start = DateTime::UNIX_EPOCH_TICKS;
  struct Case {
    std::int32_t level;
    std::int64_t lastLogin;
    double hoursAway;
    std::int64_t reward;
  };
  // An hour away earns a third of the level's winning reward, so the cap of 15 hours comes to five
  // rewards. A last login of zero or less pays nothing, however late the check. A clock set back
  // is not clamped: -3 hours at level 0 gives -1000.
  const Case cases[] = {
      {0, start, 1, 333},
      {0, start, 6, 2000},
      {0, start, 15, 5000},
      {0, start, 100, 5000},
      {0, 0, 100, 0},
      {0, -5, 100, 0},
      {0, start, 0, 0},
      {0, start, -3, -1000},
      {3, start, 1.5, 666},  // half of 1331: the tie goes up to the even 666
      {7, start, 1.5, 974},  // half of 1949: the tie goes down to the even 974
      {10, start, 100, 5 * 5187},
  };
  for (const Case& c : cases) {
    UserData data = AtLevel(c.level);
    data.lastLogin = c.lastLogin;
    // The check time is counted from start in every row, also in those whose lastLogin is 0 or -5.
    // Fractions such as 1.5 hours convert to ticks exactly.
    const DateTime check{start + static_cast<std::int64_t>(c.hoursAway * DateTime::TICKS_PER_HOUR),
                         Kandor::DateTimeKind::Local};
    EXPECT_EQ(data.GetOfflineReward(check), c.reward) << c.hoursAway << " h, level " << c.level;
  }
}

class SettingDataTest : public PersistenceTest {};

TEST_F(SettingDataTest, SwitchesReadTheirIntegerEntries) {
  struct Case {
    const char* key;
    // The switches are overloaded by name, one form reading and one writing; this pointer type
    // selects the form without arguments.
    bool (*read)();
  };
  const Case switches[] = {{"MusicEnable", &SettingData::MusicEnable},
                           {"SoundEnable", &SettingData::SoundEnable},
                           {"VibrationEnable", &SettingData::VibrationEnable}};
  // Above zero is on, zero and below is off, and a missing entry is on.
  const std::pair<std::optional<std::int32_t>, bool> entries[] = {
      {std::nullopt, true}, {1, true}, {7, true}, {0, false}, {-1, false}};
  engine::PrefStore& prefs = engine::PrefStore::OfDataFolder();
  for (const Case& s : switches) {
    for (const auto& [stored, expected] : entries) {
      // Without this the missing-entry case would read whatever was stored before it.
      prefs.DeleteKey(s.key);
      if (stored) prefs.SetInt(s.key, *stored);
      // The 999 only labels a missing entry in the failure text.
      EXPECT_EQ(s.read(), expected) << s.key << " = " << stored.value_or(999);
    }
  }
  // A text entry under the key is not an integer: it reads as the default.
  prefs.SetString("MusicEnable", "0");
  EXPECT_TRUE(SettingData::MusicEnable());
}

TEST_F(SettingDataTest, WritingStoresOneOrZeroForThatSwitchOnly) {
  engine::PrefStore& prefs = engine::PrefStore::OfDataFolder();
  SettingData::MusicEnable(false);
  EXPECT_EQ(prefs.GetInt("MusicEnable"), 0);
  EXPECT_FALSE(SettingData::MusicEnable());
  EXPECT_TRUE(SettingData::SoundEnable());
  // Reading gave the default without storing it, so the entry is still missing.
  EXPECT_FALSE(prefs.HasKey("SoundEnable"));

  SettingData::SoundEnable(false);
  SettingData::VibrationEnable(false);
  SettingData::MusicEnable(true);
  EXPECT_EQ(prefs.GetInt("MusicEnable"), 1);
  EXPECT_EQ(prefs.GetInt("SoundEnable"), 0);
  EXPECT_EQ(prefs.GetInt("VibrationEnable"), 0);
  EXPECT_FALSE(SettingData::VibrationEnable());
}

TEST_F(SettingDataTest, FightSpeedIsOneOrTwoWhateverTheEntryHolds) {
  engine::PrefStore& prefs = engine::PrefStore::OfDataFolder();
  EXPECT_EQ(SettingData::FightSpeed(), 1);  // a new player fights at x1
  // Only an exact 2 gives double speed. Larger numbers are not clamped down to 2 but fall back to
  // 1.
  const std::pair<std::int32_t, int> entries[] = {{2, 2}, {1, 1}, {0, 1}, {3, 1}, {-2, 1}, {64, 1}};
  for (const auto& [stored, expected] : entries) {
    prefs.SetInt("FightSpeed", stored);
    EXPECT_EQ(SettingData::FightSpeed(), expected) << "FightSpeed = " << stored;
  }
  SettingData::FightSpeed(2);
  EXPECT_EQ(prefs.GetInt("FightSpeed"), 2);
  SettingData::FightSpeed(5);  // only the two speeds are ever stored
  EXPECT_EQ(prefs.GetInt("FightSpeed"), 1);
  EXPECT_TRUE(SettingData::MusicEnable());
}

TEST_F(SettingDataTest, UnusableStoreReadsOnAndIgnoresWrites) {
  // A folder stands where the database file belongs, so the store can't open it. The write is then
  // lost without an exception, and the read gives the default, on, instead of the false just
  // written.
  std::filesystem::create_directories(dir_ / "blocked" / "prefs.sqlite3");
  engine::Platform::SetDataPath(dir_ / "blocked");
  EXPECT_NO_THROW(SettingData::SoundEnable(false));
  EXPECT_TRUE(SettingData::SoundEnable());
}

}  // namespace
