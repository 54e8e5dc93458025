#include "engine/store/pref_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = ScratchFolder("mf_prefs_"); }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File() const { return dir_ / "prefs.sqlite3"; }
  fs::path Log() const { return dir_ / "prefs.sqlite3-wal"; }

  fs::path dir_;
};

TEST_F(PrefStoreTest, ValuesSurviveReopeningAndKeepTheirType) {
  {
    PrefStore store(File());
    ASSERT_TRUE(store.IsOpen());
    store.SetString("name", "first");
    store.SetString("name", "second");
    store.SetInt("count", -7);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    store.SetString("switched", "text");
    store.SetInt("switched", 3);
  }
  PrefStore store(File());
  EXPECT_EQ(store.GetString("name"), "second");
  EXPECT_EQ(store.GetInt("count"), -7);
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("gone", 42), 42);
  EXPECT_EQ(store.GetInt("switched"), 3);
  // An entry of the other type reads as missing rather than as a converted value.
  EXPECT_EQ(store.GetString("switched"), std::nullopt);
  EXPECT_EQ(store.GetInt("name"), std::nullopt);
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
}

TEST_F(PrefStoreTest, WriteOfAKilledProcessIsReadByTheNext) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore store(File());
    store.SetString("profile", "saved before the kill");
    store.SetInt("level", 12);
    // No destructor, no close, no checkpoint: only what each write committed remains.
    std::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  PrefStore store(File());
  EXPECT_EQ(store.GetString("profile"), "saved before the kill");
  EXPECT_EQ(store.GetInt("level"), 12);
}

// A save of a profile's size, numbered so that the last one can be told apart.
std::string Profile(int version) {
  return std::to_string(version) + std::string(1500, 'p');
}

TEST_F(PrefStoreTest, ManySavesAreCheckpointedOnlyInTheBackgroundAndTheLogStaysBounded) {
  constexpr int SAVES = 10000;
  {
    PrefStore store(File());
    for (int v = 1; v <= SAVES; ++v) store.SetString("profile", Profile(v));
    store.WaitForCheckpoints();
    const PrefStore::WalActivity wal = store.Wal();
    EXPECT_TRUE(wal.background);
    EXPECT_GE(wal.backgroundCheckpoints, 2);
    EXPECT_EQ(wal.backgroundFailures, 0);
    EXPECT_EQ(wal.writerCheckpoints, 0) << "a save ran a checkpoint";
    // Back-to-back saves never leave the log idle long enough to start again by itself: without
    // the thread's restarts it would hold every one of them.
    EXPECT_LT(wal.largestLogFrames, PrefStore::FRAME_THREAD_FRAMES);
    EXPECT_LE(fs::file_size(Log()), 32u + std::uintmax_t(wal.largestLogFrames) * (4096 + 24));
    EXPECT_EQ(store.GetString("profile"), Profile(SAVES));
  }
  EXPECT_FALSE(fs::exists(Log())) << "closing the last connection folds the log in";
  EXPECT_EQ(PrefStore(File()).GetString("profile"), Profile(SAVES));
}

TEST_F(PrefStoreTest, SavesAcrossBackgroundCheckpointsSurviveAKill) {
  constexpr int SAVES = 6000;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore store(File());
    for (int v = 1; v <= SAVES; ++v) {
      store.SetString("profile", Profile(v));
      store.SetInt("version", v);
    }
    std::ofstream(dir_ / "checkpoints") << store.Wal().backgroundCheckpoints << std::flush;
    // Killed with the checkpoint thread possibly in the middle of copying the log.
    std::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  int checkpoints = 0;
  std::ifstream(dir_ / "checkpoints") >> checkpoints;
  EXPECT_GE(checkpoints, 1) << "the writer was killed before any checkpoint ran";

  PrefStore store(File());
  EXPECT_EQ(store.GetInt("version"), SAVES);
  EXPECT_EQ(store.GetString("profile"), Profile(SAVES));
}

TEST_F(PrefStoreTest, CachedStatementsHoldNoReadOpenAndSurviveAnotherProgramsSchemaChange) {
  PrefStore store(File());
  store.SetString("name", "first");
  store.SetInt("count", 2);
  EXPECT_EQ(store.GetString("name"), "first");
  EXPECT_EQ(store.GetString("count"), std::nullopt);  // a row of the other type
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("count"), 2);
  store.DeleteKey("count");
  store.WaitForCheckpoints();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // A connection finds the log with its first read; until then a checkpoint has nothing to do.
  ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // A statement left unreset keeps its read of the log open, and a truncating checkpoint, which
  // waits for no one here, then reports the store's connection as busy.
  EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  EXPECT_EQ(fs::file_size(Log()), 0u);
  ASSERT_EQ(
      sqlite3_exec(other, "ALTER TABLE prefs ADD COLUMN note TEXT", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(other);

  store.SetString("name", "second");
  EXPECT_EQ(store.GetString("name"), "second");
  EXPECT_FALSE(store.HasKey("count"));
}

TEST_F(PrefStoreTest, KeysAndValuesHoldingSqlAreStoredVerbatim) {
  const std::string cases[] = {
      "it's",
      "\"double\" and 'single'",
      "x'); DROP TABLE prefs; --",
      "' OR '1'='1",
      "?1 ?2 :name @v $w",
      std::string("nul\0inside", 10),
      "",
      "ünïcødé ✓",
  };
  {
    PrefStore store(File());
    for (const std::string& text : cases) store.SetString(text, text);
  }
  PrefStore store(File());
  for (const std::string& text : cases) {
    EXPECT_EQ(store.GetString(text), text) << text;
  }
  store.SetInt("after", 1);
  EXPECT_EQ(store.GetInt("after"), 1);
}

TEST_F(PrefStoreTest, UnusableFileLogsReadsMissingAndRefusesWritesWithoutTouchingIt) {
  struct Case {
    const char* name;
    bool directory;
  };
  for (const Case& c : {Case{"directory at the path", true}, Case{"not a database", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(File());
    const std::string garbage = "this is not a database file, just forty-odd bytes of text";
    if (c.directory) {
      fs::create_directories(File());
    } else {
      std::ofstream(File(), std::ios::binary) << garbage;
    }

    LogCapture log;
    PrefStore store(File());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(File().string()));

    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.GetString("k"), std::nullopt);
    EXPECT_EQ(store.GetInt("k", 5), 5);
    EXPECT_THROW(store.SetString("k", "v"), PrefStoreError);
    EXPECT_THROW(store.SetInt("k", 1), PrefStoreError);
    EXPECT_THROW(store.DeleteKey("k"), PrefStoreError);

    if (c.directory) {
      EXPECT_TRUE(fs::is_directory(File()));
    } else {
      std::ifstream in(File(), std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    }
  }
}

}  // namespace
}  // namespace engine
