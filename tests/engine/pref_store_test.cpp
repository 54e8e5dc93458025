/*
 * Checks a key-value store kept in an SQLite file: what it saves, what survives closing or a
 * killed process, and how it behaves when the file cannot be used. Tests write through one
 * PrefStore and usually read through another opened on the same path, so the values must come from
 * disk and not from memory. Each test gets its own scratch folder, removed afterwards.
 */
#include "engine/platform/pref_store.h"

#include <sys/wait.h>
#include <unistd.h>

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

  fs::path dir_;
};

TEST_F(PrefStoreTest, ValuesSurviveReopeningAndKeepTheirType) {
  {
    // This store lives in an inner scope, so it is closed before the second one opens the file.
    PrefStore store(File());
    ASSERT_TRUE(store.IsOpen());
    store.SetString("name", "first");
    store.SetString("name", "second");
    store.SetInt("count", -7);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    store.SetString("switched", "text");
    // The last write decides the type as well as the value: the text entry is replaced, not kept
    // beside the number.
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
    // Opened after the fork, in the child alone, because an SQLite connection must not be carried
    // across one.
    PrefStore store(File());
    store.SetString("profile", "saved before the kill");
    store.SetInt("level", 12);
    // No destructor, no close, no checkpoint: only what each write committed remains.
    std::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  // Waiting first guarantees that the child's writes are over before the file is opened here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Shows that the child died by the signal and did not leave through an ordinary exit.
  ASSERT_TRUE(WIFSIGNALED(status));

  PrefStore store(File());
  EXPECT_EQ(store.GetString("profile"), "saved before the kill");
  EXPECT_EQ(store.GetInt("level"), 12);
}

TEST_F(PrefStoreTest, KeysAndValuesHoldingSqlAreStoredVerbatim) {
  // The text with a nul inside is given its length, 10, since building it from the literal alone
  // would stop after "nul".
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
    // Each text serves as key and value at once, so both paths into the database are covered.
    for (const std::string& text : cases) store.SetString(text, text);
  }
  PrefStore store(File());
  for (const std::string& text : cases) {
    EXPECT_EQ(store.GetString(text), text) << text;
  }
  // The table must still be there and writable after all those texts.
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
    // Clears what the previous case left at the path; on the first round there is nothing to
    // remove, which is no error.
    fs::remove_all(File());
    const std::string garbage = "this is not a database file, just forty-odd bytes of text";
    if (c.directory) {
      fs::create_directories(File());
    } else {
      std::ofstream(File(), std::ios::binary) << garbage;
    }

    // Must exist before the store, whose constructor logs the failure instead of throwing.
    LogCapture log;
    PrefStore store(File());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(File().string()));

    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.GetString("k"), std::nullopt);
    EXPECT_EQ(store.GetInt("k", 5), 5);
    // Reads fall back to missing or the given default, but a write throws, so the caller learns
    // that nothing was saved.
    EXPECT_THROW(store.SetString("k", "v"), PrefStoreError);
    EXPECT_THROW(store.SetInt("k", 1), PrefStoreError);
    EXPECT_THROW(store.DeleteKey("k"), PrefStoreError);

    if (c.directory) {
      EXPECT_TRUE(fs::is_directory(File()));
    } else {
      std::ifstream in(File(), std::ios::binary);
      // The foreign file must keep its exact bytes and not be replaced by a new database.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    }
  }
}

}  // namespace
}  // namespace engine
