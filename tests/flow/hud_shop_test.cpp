/*
 * Plays the preparation screen's shop through taps and drags and checks what it shows against what
 * it saves. Tests on the fixture save a profile first and then call Start(), so prices, offers and
 * the coin text come from that profile. After a tap they load UserData again, because the saved
 * data proves a purchase better than a label does. BuyMaxLevelTest calls the price rule directly,
 * without a scene. The later tests cover the toast, the coin count-up, the camera and the moments
 * when no unit may be picked up, and let animations run with Seconds() before looking.
 */
#include "engine/ui/ui_image.h"
#include "framework/utils.h"
#include "game_fixture.h"

namespace {

using Kandor::Utils;
using Kind = MonsterType;

// Prices depend on the army: with this single unit a melee costs 300 and a ranged 200, so changing
// it shifts the numbers expected below.
constexpr MonsterIngameData MELEE0{Kind::Melee, 0, {0, 3}};

class HudShopTest : public GameFixture {};

TEST_F(HudShopTest, AFreshArmyShowsPricesWithCoinIconsAndNoBuyMax) {
  SaveProfile(Profile(1000, {MELEE0}, 1));
  Start();
  EXPECT_EQ(TextOf(ui().coinText), Utils::NumberToKMB(1000));
  EXPECT_EQ(TextOf(ui().meleeCostText), Utils::NumberToKMB(300));
  EXPECT_EQ(TextOf(ui().rangedCostText), Utils::NumberToKMB(200));
  EXPECT_EQ(TextOf(ui().inGameRewardText), "+" + Utils::NumberToKMB(450));
  EXPECT_TRUE(Shown(ui().meleeCoinIcon));
  EXPECT_FALSE(Shown(ui().meleeVideoIcon));
  EXPECT_TRUE(Shown(ui().rangedCoinIcon));
  // 1 000 coins are far below the 16 800 that melee level 4, the lowest level ever offered, costs
  // for this army.
  EXPECT_FALSE(Shown(ui().buyMaxMeleeButton));
  EXPECT_FALSE(Shown(ui().buyMaxRangedButton));
}

TEST_F(HudShopTest, WithoutTheCoinsTheBuyButtonsOfferAVideoAndSayWhenThereIsNone) {
  SaveProfile(Profile(0, {MELEE0}, 1));
  Start();
  EXPECT_EQ(TextOf(ui().meleeCostText), "FREE");
  EXPECT_EQ(TextOf(ui().rangedCostText), "FREE");
  EXPECT_TRUE(Shown(ui().meleeVideoIcon));
  EXPECT_FALSE(Shown(ui().meleeCoinIcon));
  EXPECT_TRUE(Shown(ui().rangedVideoIcon));
  // This scene runs without an ad provider, so no video is ever ready.
  Tap(ui().meleeBtn);
  EXPECT_TRUE(Shown(ui().toastText));
  EXPECT_EQ(TextOf(ui().toastText), "REWARD VIDEO NOT AVAILABLE");
  // The field holds the level's enemies plus the one saved unit, so the refused tap added nobody.
  EXPECT_EQ(Monster::All().size(), game().levelResource.levels[1].enemies.size() + 1);
  TapNamed("inGameRewardBtn");
  EXPECT_EQ(UserData::Load().coin, 0);
}

TEST_F(HudShopTest, CoinsExactlyAtThePriceBuyWithCoins) {
  SaveProfile(Profile(300, {MELEE0}, 1));
  Start();
  Tap(ui().meleeBtn);
  EXPECT_EQ(UserData::Load().coin, 0);
  EXPECT_EQ(UserData::Load().units.size(), 2u);
  // The balance is now 0, short of the next melee, so the button turns to the video offer at once.
  EXPECT_EQ(TextOf(ui().meleeCostText), "FREE");
}

TEST(BuyMaxLevelTest, TheHighestAffordableLevelFromFourBelowThePictureCount) {
  // With one level-0 melee unit the next melee costs 300: level 4 costs 16 800, level 5 59 200.
  UserData profile;
  profile.units = {MELEE0};
  // The offer is the highest level whose price the balance covers, at least 4 and below
  // `pictures`, or -1 for none. One coin short, 16 799 gives -1. A huge balance with 14 pictures
  // stops at 13; with 4 pictures the top would be 3, under the minimum, so again -1.
  const struct {
    std::int64_t coin;
    Kind kind;
    int pictures;
    int offered;
  } cases[] = {{20'000, Kind::Melee, 14, 4},
               {16'800, Kind::Melee, 14, 4},
               {16'799, Kind::Melee, 14, -1},
               {59'200, Kind::Melee, 14, 5},
               {1'000'000'000'000, Kind::Melee, 14, 13},
               {1'000'000'000'000, Kind::Melee, 4, -1},
               {1'000'000'000'000, Kind::Melee, 5, 4},
               {20'000, Kind::Ranged, 14, 4}};
  for (const auto& c : cases) {
    profile.coin = c.coin;
    EXPECT_EQ(UIManager::BuyMaxLevel(profile, c.kind, c.pictures), c.offered)
        << c.coin << " coins, " << c.pictures << " pictures";
  }
}

TEST_F(HudShopTest, TwentyThousandCoinsOfferMeleeLevelFourForItsPrice) {
  SaveProfile(Profile(20'000, {MELEE0}, 1));
  Start();
  ASSERT_TRUE(Shown(ui().buyMaxMeleeButton));
  EXPECT_EQ(TextOf(ui().buyMaxMeleeCost), Utils::NumberToKMB(16'800));
  EXPECT_NE(ui().buyMaxMeleeAvatar->sprite, nullptr);
  Tap(ui().buyMaxMeleeButton);
  EXPECT_EQ(UserData::Load().coin, 20'000 - 16'800);
  EXPECT_EQ(PlayerBoard().back(), (Placed{Kind::Melee, 4, {-2, 3}, false}));
  EXPECT_FALSE(Shown(ui().buyMaxMeleeButton)) << "3 200 coins no longer reach level 4";
}

TEST_F(HudShopTest, ABuyMaxPriceNoLongerCoveredDoesNothing) {
  SaveProfile(Profile(20'000, {MELEE0}, 1));
  Start();
  ASSERT_TRUE(Shown(ui().buyMaxMeleeButton));
  // The balance drops behind the HUD's back: the offer on screen is now too dear.
  UserData poorer = UserData::Load();
  poorer.coin = 100;
  poorer.Save();
  // The button still carries the old offer, so the tap itself has to hold the price against the
  // saved 100 coins.
  Tap(ui().buyMaxMeleeButton);
  EXPECT_EQ(UserData::Load().coin, 100);
  EXPECT_EQ(UserData::Load().units.size(), 1u);
  EXPECT_TRUE(!Shown(ui().toastText)) << "a buy-max is never paid by video";
}

TEST_F(HudShopTest, ASecondToastRestartsFromTheBottomTransparent) {
  SaveProfile(Profile(1000, {MELEE0}, 1));
  Start();
  engine::Text& toast = *ui().toastText;
  ui().ShowToastText("first");
  Seconds(0.6);
  EXPECT_GT(toast.transform().localPosition().y, UIManager::TOAST_START_Y + 50);
  EXPECT_FLOAT_EQ(toast.color.a, 1.0f);
  ui().ShowToastText("second");
  EXPECT_EQ(toast.text, "second");
  EXPECT_FLOAT_EQ(toast.transform().localPosition().y, UIManager::TOAST_START_Y);
  EXPECT_FLOAT_EQ(toast.color.a, 0.0f);
  // This is 1.5 s after the first toast. A toast is gone 1.3 s after it appears, so a leftover end
  // of the first would have hidden the shared text by now.
  Seconds(0.9);
  EXPECT_TRUE(Shown(ui().toastText)) << "the first toast's end no longer hides the second";
  Seconds(0.4);
  EXPECT_FALSE(Shown(ui().toastText));
  EXPECT_FLOAT_EQ(toast.transform().localPosition().y, UIManager::TOAST_END_Y);
}

TEST_F(HudShopTest, TheCoinCountUpEndsOnTheNewBalanceAndTheBoxReturnsToItsSize) {
  SaveProfile(Profile(1000, {MELEE0}, 1));
  Start();
  engine::Transform& box = ui().coinContainer->transform();
  // Read before any count-up: if the second call took the half-swollen box for its rest size, the
  // box would end larger than this.
  const engine::Vector3 rest = box.localScale();
  ui().TweenCoin(1000, 5000);
  Seconds(0.1);
  ui().TweenCoin(5000, 9000);  // a second count-up while the box still swells
  Seconds(0.3);
  EXPECT_GT(box.localScale().x, rest.x + 0.1f);
  Seconds(1.2);
  EXPECT_EQ(TextOf(ui().coinText), Utils::NumberToKMB(9000));
  EXPECT_FLOAT_EQ(box.localScale().x, rest.x);
}

TEST_F(HudShopTest, TheFightButtonHidesTheBarAndMovesTheCameraToItsFightPose) {
  SaveProfile(Profile(1000, {MELEE0}, 1));
  Start();
  engine::Transform& camera = engine::Camera::main()->transform();
  const engine::Vector3 start = camera.position();
  EXPECT_EQ(ui().camStartPos, start);
  Tap(ui().startFightBtn);
  EXPECT_EQ(game().Stage(), GameStage::Fight);
  EXPECT_FALSE(Shown(ui().bot));
  // The stage and the bar change at once, but the camera glides, so its position is read only
  // after the move has had time to end.
  Seconds(1.1);
  EXPECT_NEAR(glm::distance(camera.position(), start + ui().camOffsetPos), 0.0f, 1e-4f);
  ui().ShowEndgamePopup(true);
  Seconds(1.1);
  EXPECT_NEAR(glm::distance(camera.position(), start), 0.0f, 1e-4f);
}

TEST_F(HudShopTest, PressesReachNoUnitOverAButtonDuringTheFightOrWhileLocked) {
  SaveProfile(Profile(1000, {MELEE0, {Kind::Melee, 0, {-2, 3}}}, 1));
  Start();
  auto* grabber = engine::FindObjectOfType<Grabber>();
  ASSERT_NE(grabber, nullptr);
  const std::vector<Placed> before = PlayerBoard();

  Grabber::lockMove = true;
  Drag({-2, 3}, {0, 3});
  EXPECT_EQ(PlayerBoard(), before);
  // The flag is static, so left set it would block the drags of later tests too.
  Grabber::lockMove = false;

  // A press on the melee buy button buys and never picks up a unit behind it.
  engine::Input::InjectDown(
      ui().meleeBtn->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().center());
  // Input is handled in a frame, so the injected press needs one before the selection is read.
  Frames(1);
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
  engine::Input::InjectUp({0, 0});
  Frames(1);

  ui().StartFight();
  Drag({-2, 3}, {0, 3});
  EXPECT_EQ(grabber->SelectedMonster(), nullptr);
  EXPECT_EQ(UserData::Load().units.size(), 2u);
}

}  // namespace
