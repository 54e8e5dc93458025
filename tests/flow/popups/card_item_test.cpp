// The hero names of the cards and the drawn portrait that stands in for a missing capture.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "flow/card_item.h"

namespace {

TEST(CardItemNames, BothTablesAsTheGameShowsThem) {
  // Each row is a level, then its melee and its ranged name; the rows are samples, not the full
  // tables.
  const std::vector<std::pair<int, std::pair<const char*, const char*>>> rows = {
      {0, {"Novice Warrior", "Novice Archer"}},
      {1, {"Novice Dual Wielder", "Novice Mage"}},
      {7, {"Master Dual Wielder", "Master Mage"}},
      {10, {"Legendary Warrior", "Legendary Archer"}},
      {11, {"Legendary Dual Wielder", "Legendary Mage"}},
      // Ranged levels 12 and 13 read the same.
      {12, {"Godlike Warrior", "Godlike Mage"}},
      {13, {"Godlike Dual Wielder", "Godlike Mage"}},
  };
  for (const auto& [level, names] : rows) {
    EXPECT_EQ(CardItem::HeroName(MonsterType::Melee, level), names.first) << level;
    EXPECT_EQ(CardItem::HeroName(MonsterType::Ranged, level), names.second) << level;
  }
}

TEST(CardItemNames, LevelOutsideTheTablesIsLoggedNotRead) {
  // Must exist before the calls below, or their messages would go uncaught. Level 14 is the first
  // past the end, as levels run from 0 to 13, and -1 is the first before the start.
  engine::LogCapture log;
  EXPECT_EQ(CardItem::HeroName(MonsterType::Melee, 14), "?");
  EXPECT_EQ(CardItem::HeroName(MonsterType::Ranged, -1), "?");
  EXPECT_TRUE(log.Contains("no hero name for level 14"));
}

TEST(CardItemPortrait, SilhouetteDiffersByClassAndShowsAFigure) {
  const engine::TexturePtr warrior = CardItem::Silhouette(MonsterType::Melee, 0);
  const engine::TexturePtr dual = CardItem::Silhouette(MonsterType::Melee, 1);
  const engine::TexturePtr mage = CardItem::Silhouette(MonsterType::Ranged, 1);
  ASSERT_TRUE(warrior && dual && mage);
  // The textures are compared by pointer, so this holds only if the second call returns the stored
  // texture instead of drawing a new one.
  EXPECT_EQ(warrior, CardItem::Silhouette(MonsterType::Melee, 0));  // drawn once
  const engine::Image& a = warrior->Pixels();
  const engine::Image& b = dual->Pixels();
  const engine::Image& c = mage->Pixels();
  int differAB = 0, differBC = 0;
  // The bounds come from the first image alone, so the three silhouettes must share one size.
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      // A comparison adds 1 for a differing pixel and 0 otherwise, which makes the totals pixel
      // counts.
      differAB += a.Pixel(x, y) != b.Pixel(x, y);
      differBC += b.Pixel(x, y) != c.Pixel(x, y);
    }
  }
  EXPECT_GT(differAB, 200);
  EXPECT_GT(differBC, 200);
  // The head at the top middle is opaque; the corners are clear.
  EXPECT_EQ(a.Pixel(a.Width() / 2, a.Height() * 26 / 100).a, 255);
  EXPECT_EQ(a.Pixel(0, 0).a, 0);
}

}  // namespace
