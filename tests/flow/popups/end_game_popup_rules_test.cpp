// The end-of-level popup's arithmetic: where the arrow stands at a moment of the game, which
// multiplier that gives, and which hero the popup shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/end_game_popup.h"

namespace {

// The arrow covers 250 units a second from 0 to 500 and back, so a cycle lasts 4 s. At 4.6 s it is
// 0.6 s into the second cycle, at 150.
struct ArrowCase {
  double time;
  float travel;
  int multiplier;
  friend void PrintTo(const ArrowCase& c, std::ostream* os) { *os << "t=" << c.time; }
};

class ArrowAtTime : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowAtTime, TravelAndMultiplier) {
  const ArrowCase c = GetParam();
  const float p = EndGamePopup::ArrowTravel(c.time);
  EXPECT_NEAR(p, c.travel, 1e-3);
  const std::int32_t index = EndGamePopup::SegmentIndex(p);
  // Segments are 100 wide, so a travel of 350 gives index 3 and multiplier 4. The far end, 500,
  // gives index 5, one past the five entries, and wraps to the first.
  EXPECT_EQ(EndGamePopup().arrXReward[static_cast<std::size_t>(index % 5)], c.multiplier);
}

INSTANTIATE_TEST_SUITE_P(Cycle, ArrowAtTime,
                         ::testing::Values(ArrowCase{0.2, 50, 2}, ArrowCase{0.6, 150, 3},
                                           ArrowCase{1.0, 250, 5}, ArrowCase{1.4, 350, 4},
                                           // x = 250: index 5 read modulo 5.
                                           ArrowCase{2.0, 500, 2},
                                           // On the way back, and in the next cycle.
                                           ArrowCase{3.0, 250, 5}, ArrowCase{4.6, 150, 3},
                                           ArrowCase{1000.2, 50, 2}),
                         [](const auto& info) {
                           // Test names may not contain a dot, so 0.2 becomes "At2Tenths".
                           // Rounding matters because a product such as 4.6 * 10 need not be exact
                           // and a plain cast could drop to 45.
                           return "At" + std::to_string(std::lround(info.param.time * 10)) +
                                  "Tenths";
                         });

MonsterIngameData Unit(MonsterType type, int level) {
  return {type, level, {0, 0}};
}

struct HeroCase {
  const char* name;
  std::vector<MonsterIngameData> army;
  int gameLevel;
  // Compared as a whole, cell included, which is how two heroes of the same kind and level are
  // told apart.
  MonsterIngameData shown;
  friend void PrintTo(const HeroCase& c, std::ostream* os) { *os << c.name; }
};

class HeroChoice : public ::testing::TestWithParam<HeroCase> {};

TEST_P(HeroChoice, ShowsTheStrongestOfTheFavouredKind) {
  const HeroCase& c = GetParam();
  const std::optional<MonsterIngameData> hero = EndGamePopup::ChooseHero(c.army, c.gameLevel);
  ASSERT_TRUE(hero.has_value());
  EXPECT_EQ(*hero, c.shown);
}

const MonsterIngameData MELEE3 = {MonsterType::Melee, 3, {1, 0}};
const MonsterIngameData RANGED3 = {MonsterType::Ranged, 3, {2, 0}};
const MonsterIngameData MELEE3B = {MonsterType::Melee, 3, {-1, 1}};

// Level decides first, then the kind: ranged on odd game levels, melee on even ones. In the first
// two cases the favoured hero stands second, so army order cannot explain the result. At game
// level 5 a ranged hero of level 2 still loses to a melee of level 3.
INSTANTIATE_TEST_SUITE_P(
    Parity, HeroChoice,
    ::testing::Values(
        HeroCase{"OddLevelRanged", {MELEE3, RANGED3}, 5, RANGED3},
        HeroCase{"EvenLevelMelee", {RANGED3, MELEE3}, 6, MELEE3},
        HeroCase{"HigherLevelWinsOverKind", {Unit(MonsterType::Ranged, 2), MELEE3}, 5, MELEE3},
        HeroCase{"TiesKeepArmyOrder", {MELEE3B, RANGED3, MELEE3}, 4, MELEE3B}),
    [](const auto& info) { return std::string(info.param.name); });

// No hero comes back as an empty optional, so a caller has to check before reading it.
TEST(HeroChoice, EmptyArmyHasNoHero) {
  EXPECT_FALSE(EndGamePopup::ChooseHero({}, 1).has_value());
}

}  // namespace
