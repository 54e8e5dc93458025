// The whole game on a disk that fails under it: a purchase whose save the disk refuses is logged,
// the frames go on, and a restart finds the profile saved before the fault.
#include "engine/platform/log.h"
#include "engine/store/pref_store.h"
#include "game_fixture.h"
#include "persistence/local_data.h"
#include "tests/support/faulty_vfs.h"

namespace {

constexpr MonsterIngameData MELEE0{MonsterType::Melee, 0, {0, 3}};

class DiskFaultGameTest : public GameFixture {
 protected:
  void SetUp() override {
    FaultyVfs::Install();
    GameFixture::SetUp();
    engine::Platform::SetDataPath(folder_);  // reopened through the faulty disk
  }
  void TearDown() override {
    FaultyVfs::Set(FaultyVfs::Fault::None);
    GameFixture::TearDown();
    FaultyVfs::Uninstall();
  }
};

TEST_F(DiskFaultGameTest, APurchaseOnAFullDiskIsLoggedAndTheGameGoesOn) {
  const UserData before = Profile(1000, {MELEE0}, 1);
  SaveProfile(before);
  Start();
  const int level = game().Level();
  engine::LogCapture log;
  FaultyVfs::Set(FaultyVfs::Fault::DiskFull);
  Tap(ui().meleeBtn);
  Frames(30);
  EXPECT_TRUE(log.Contains("database or disk is full")) << "the refused save must be logged";
  EXPECT_GT(FaultyVfs::FailedWrites(), 0);
  EXPECT_EQ(game().Level(), level) << "the game is still playing its level";

  FaultyVfs::Set(FaultyVfs::Fault::None);
  world_.reset();
  engine::Platform::SetDataPath(folder_);
  UserData::ResetForTests();
  Kandor::LocalData::ResetForTests();
  EXPECT_EQ(UserData::Load(), before) << "the profile saved before the fault still loads";
}

}  // namespace

namespace {

// A store that cannot even be opened at the start (the disk already full) holds a profile the
// game never read: the player is told so in the game, plays on, and the profile stays as it was.
TEST_F(DiskFaultGameTest, AStoreThatCannotOpenAtTheStartIsToldAndNeverWrittenOver) {
  const UserData before = Profile(5000, {MELEE0, {MonsterType::Ranged, 2, {1, 0}}}, 4);
  SaveProfile(before);
  const std::string stored =
      engine::PrefStore::OfDataFolder().GetString(Kandor::LocalData::GetKey("UserData"), "");
  ASSERT_FALSE(stored.empty());
  FaultyVfs::Set(FaultyVfs::Fault::DiskFull);
  engine::Platform::SetDataPath(folder_);
  Kandor::LocalData::ResetForTests();
  ASSERT_FALSE(engine::PrefStore::OfDataFolder().IsOpen()) << "the fault must keep the store shut";

  engine::LogCapture log;
  Start();
  EXPECT_TRUE(Shown(Named("savedGamePanel"))) << "the player must be told";
  TapNamed("savedGameOkBtn");
  EXPECT_FALSE(Shown(Named("savedGamePanel")));
  // The session plays on in memory: a first start's army and coins, a purchase that stays.
  EXPECT_EQ(PlayerBoard().size(), 1u);
  Tap(ui().meleeBtn);
  Frames(30);
  EXPECT_EQ(PlayerBoard().size(), 2u);
  EXPECT_EQ(UserData::Load().units.size(), 2u);
  EXPECT_EQ(UserData::Load().coin, 1000 - 300);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the game says it once, and no save fails";

  FaultyVfs::Set(FaultyVfs::Fault::None);
  world_.reset();
  engine::Platform::SetDataPath(folder_);
  UserData::ResetForTests();
  Kandor::LocalData::ResetForTests();
  EXPECT_EQ(engine::PrefStore::OfDataFolder().GetString(Kandor::LocalData::GetKey("UserData"), ""),
            stored);
  EXPECT_EQ(UserData::Load(), before) << "the unread profile is still there";
}

}  // namespace
