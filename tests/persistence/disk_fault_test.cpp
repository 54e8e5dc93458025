// The profile on a failing disk: a save the disk refuses is logged and raised to its caller, the
// profile saved before it still loads, and saving works again once the disk does.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/platform/log.h"
#include "engine/store/pref_store.h"
#include "tests/persistence/persistence_fixture.h"
#include "tests/support/faulty_vfs.h"

// Found by argument-dependent lookup: FaultyVfs lives in the global namespace.
void PrintTo(FaultyVfs::Fault fault, std::ostream* os) {
  const char* names[] = {"None", "DiskFull", "IoError", "ReadOnly"};
  *os << names[static_cast<int>(fault)];
}

namespace {

class DiskFaultTest : public PersistenceTest,
                      public ::testing::WithParamInterface<FaultyVfs::Fault> {
 protected:
  void SetUp() override {
    FaultyVfs::Install();
    PersistenceTest::SetUp();
  }
  void TearDown() override {
    FaultyVfs::Set(FaultyVfs::Fault::None);
    PersistenceTest::TearDown();
    FaultyVfs::Uninstall();
  }
  // A new process on the same folder: the store opened afresh and nothing cached.
  void Reopen() {
    engine::Platform::SetDataPath(dir_);
    Restart();
  }
};

TEST_P(DiskFaultTest, AFailedSaveIsRaisedAndLoggedAndThePreviousProfileStillLoads) {
  const UserData before = SampleProfile();
  before.Save();
  FaultyVfs::Set(GetParam());
  if (GetParam() == FaultyVfs::Fault::ReadOnly) Reopen();

  UserData after = before;
  after.coin += 500;
  after.units.push_back({MonsterType::Melee, 0, {0, 0}});
  engine::LogCapture log;
  EXPECT_THROW(after.Save(), engine::PrefStoreError);
  EXPECT_TRUE(log.Contains("cannot write")) << "the failure must reach the log";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);

  FaultyVfs::Set(FaultyVfs::Fault::None);
  Reopen();
  EXPECT_EQ(UserData::Load(), before);
  after.Save();
  Reopen();
  EXPECT_EQ(UserData::Load(), after) << "saving works again once the disk does";
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaultTest,
                         ::testing::Values(FaultyVfs::Fault::DiskFull, FaultyVfs::Fault::IoError,
                                           FaultyVfs::Fault::ReadOnly),
                         [](const auto& info) {
                           switch (info.param) {
                             case FaultyVfs::Fault::DiskFull:
                               return "DiskFull";
                             case FaultyVfs::Fault::IoError:
                               return "IoError";
                             default:
                               return "ReadOnly";
                           }
                         });

}  // namespace
