// One writer a data folder: a game already running on a folder keeps a second one (and the
// tools' writes) out, and lets go when it ends.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/data_folder_lock.h"
#include "tests/app/mergeforge/game_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolderLockTest, ASecondGameOnTheSameFolderSaysSoAndExitsOne) {
  const fs::path dir = ScratchFolder("mf_lock_");
  const std::vector<std::string> play = {"--headless", "--frames", "3", "--data-dir", dir.string()};
  {
    // A running game holds the lock exactly as this one does.
    engine::DataFolderLock::Attempt first = engine::DataFolderLock::TryTake(dir);
    ASSERT_EQ(first.outcome, engine::DataFolderLock::Outcome::Taken) << first.problem;
    GameRun second = RunGame(play);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("a second game cannot share it"), std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3")) << "the refused game must touch nothing";
  }
  GameRun alone = RunGame(play);
  EXPECT_EQ(alone.exitCode, 0) << alone.output;
  engine::DataFolderLock::Attempt after = engine::DataFolderLock::TryTake(dir);
  EXPECT_EQ(after.outcome, engine::DataFolderLock::Outcome::Taken) << "the game let go at exit";
  fs::remove_all(dir);
}

}  // namespace
