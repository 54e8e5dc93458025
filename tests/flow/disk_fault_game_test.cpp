// The whole game on a disk that fails under it: a purchase whose save the disk refuses is logged,
// the frames go on, and a restart finds the profile saved before the fault.
#include "engine/platform/log.h"
#include "game_fixture.h"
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
