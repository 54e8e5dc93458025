/*
 * Runs the save tool as a separate process on a scratch data folder and judges it by its exit
 * status and by what it prints to its two output streams. The test process and the tool meet only
 * on disk: one writes a profile or a preference store, the other reads it, so the tool is checked
 * against the game's own loading and saving code. The data folder and device identifier used on
 * this side are process-wide settings, so a test points the platform at its folder before it saves
 * or loads there. Expected statuses are 0 for success, 1 for a refused or failed command and 2 for
 * a wrong command line.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/crypto/base64.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Platform;
using engine::PrefStore;
using Kandor::LocalData;

// The first unit gives its position as strings and the second as numbers, so one import covers
// both spellings. The coin amount does not fit in 32 bits, so a narrowed field would show. The
// refusal tests cut pieces out of this exact text, so a change of spacing or member order here
// must be followed there.
const std::string VALID =
    R"({"coin":98765432109,"level":41,"removedAds":true,"adsCount":7,)"
    R"("lastLogin":638400000000000000,"units":[{"type":0,"level":3,"xzPos":{"x":"-2","y":"0"}},)"
    R"({"type":1,"level":0,"xzPos":{"x":2,"y":3}}]})";
// The stored form writes every position as strings.
const std::string VALID_STORED =
    R"({"coin":98765432109,"level":41,"removedAds":true,"adsCount":7,)"
    R"("lastLogin":638400000000000000,"units":[{"type":0,"level":3,"xzPos":{"x":"-2","y":"0"}},)"
    R"({"type":1,"level":0,"xzPos":{"x":"2","y":"3"}}]})";

// The status is the exit code, or -1 if the command did not exit normally, which matches no status
// a test expects.
struct ToolRun {
  int status;
  std::string out, err;
};

// Reads bytes without newline translation. A file that cannot be opened gives an empty string
// rather than an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own scratch folder. The data folder inside it is named but not created, so a
// test can tell whether the tool made it.
class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder("mf_save_tool_");
    data_ = dir_ / "data";
  }
  // The identifier and the data path outlive a test, so both are put back for the next one. The
  // path moves away before the folder is deleted, so this process no longer points into it.
  void TearDown() override {
    Platform::OverrideDeviceIdentifier("");
    Platform::SetDataPath(fs::temp_directory_path());
    fs::remove_all(dir_);
  }

  // Goes through the shell with each argument in single quotes, so spaces pass unchanged but an
  // argument must not contain a single quote itself. Tool({"show"}) becomes the tool's path
  // followed by '--data-dir' '<dir_>/data' 'show', with the streams sent to the files out and err.
  // The next run overwrites those files, so their text is copied into the result at once.
  ToolRun Tool(std::vector<std::string> args, bool withDataDir = true) const {
    std::string command = MF_SAVE_TOOL;
    // The option goes in front of the command word. Tests of the bare command line turn it off to
    // control every argument.
    if (withDataDir) args.insert(args.begin(), {"--data-dir", data_.string()});
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only
    // after a normal exit.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir_ / "out"), ReadFile(dir_ / "err")};
  }

  // The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
  // before the path is handed to the tool.
  fs::path Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }

  // This process reads the folder as the game would on its next start.
  UserData LoadHere() const {
    // The path comes first and the resets precede the load, so the profile is read from this
    // folder and not from anything this process held earlier.
    Platform::SetDataPath(data_);
    LocalData::ResetForTests();
    UserData::ResetForTests();
    return UserData::Load();
  }

  // Imports, exports and captured output go in the outer folder, so they do not mix with the store
  // in the data folder.
  fs::path dir_, data_;
};

// Sends one profile through import and then reads it back three ways. The game's loader is the
// independent witness: a tool that merely agreed with itself would pass show and export but could
// still fail there.
TEST_F(SaveToolTest, ImportedProfileIsShownExportedAndLoadedByTheGameFieldByField) {
  ToolRun imported = Tool({"import", Write("in.json", VALID).string()});
  ASSERT_EQ(imported.status, 0) << imported.err;

  ToolRun shown = Tool({"show"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // show ends the JSON with a newline, while the exported file further down must hold the JSON
  // alone.
  EXPECT_EQ(shown.out, VALID_STORED + "\n");

  const UserData loaded = LoadHere();
  EXPECT_EQ(loaded.coin, 98765432109);
  EXPECT_EQ(loaded.level, 41);
  EXPECT_TRUE(loaded.removedAds);
  EXPECT_EQ(loaded.adsCount, 7);
  EXPECT_EQ(loaded.lastLogin, 638400000000000000);
  ASSERT_EQ(loaded.units.size(), 2u);
  EXPECT_EQ(loaded.units[0], (MonsterIngameData{MonsterType::Melee, 3, {-2, 0}}));
  EXPECT_EQ(loaded.units[1], (MonsterIngameData{MonsterType::Ranged, 0, {2, 3}}));

  // The parent folder does not exist yet, so export has to create it.
  const fs::path exported = dir_ / "exported" / "profile.json";
  ToolRun exportRun = Tool({"export", exported.string()});
  EXPECT_EQ(exportRun.status, 0) << exportRun.err;
  EXPECT_EQ(ReadFile(exported), VALID_STORED);
}

// The opposite direction: the game's code writes and the tool reads. The expected text comes from
// the game's serializer, so members left at their defaults are compared too.
TEST_F(SaveToolTest, ProfileSavedByTheGameIsShownByTheTool) {
  Platform::SetDataPath(data_);
  LocalData::ResetForTests();
  UserData data;
  data.coin = 1000;
  data.units = {{MonsterType::Melee, 0, {0, 3}}};
  data.Save();

  ToolRun shown = Tool({"show"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, Kandor::JsonWrapper::ToJson(data) + "\n");
}

TEST_F(SaveToolTest, InvalidImportsAreRefusedAndLeaveTheProfileUntouched) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  const std::string before = PrefStore::OfDataFolder().GetString(LocalData::GetKey("UserData"), "");

  // Replaces the first match in a copy of the valid profile, so each case breaks one thing. If the
  // text to replace is not found, replace throws std::out_of_range, so a stale case fails loudly
  // instead of importing a valid profile.
  auto with = [](const std::string& from, const std::string& to) {
    std::string text = VALID;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Each input is paired with a fragment of the expected message. Level 4294967296 is 2^32, which
  // would wrap to 0 if cut to 32 bits. The inserted 7 becomes units[1] and pushes the old second
  // unit to index 2. VALID uses the corners (-2, 0) and (2, 3), and the outside cases step one
  // past them, fixing x at -2 to 2 and y at 0 to 3. The last case shows that "-2" and -2 count as
  // the same cell.
  const std::pair<std::string, std::string> cases[] = {
      {"not json {", "is not JSON"},
      {"[1,2]", "must be a JSON object"},
      {with(R"("coin":98765432109,)", ""), "member \"coin\" is missing"},
      {with(R"("coin":98765432109)", R"("coin":"5")"), "coin must be a whole number"},
      {with(R"("coin":98765432109)", R"("coin":1.5)"), "coin must be a whole number"},
      {with(R"("coin":98765432109)", R"("coin":-1)"), "coin must be a whole number"},
      {with(R"("level":41)", R"("level":4294967296)"), "level must be a whole number"},
      {with(R"("removedAds":true)", R"("removedAds":1)"), "removedAds must be true or false"},
      {with(R"("adsCount":7)", R"("adsCount":null)"), "adsCount must be a whole number"},
      {with(R"("units":[)", R"("extra":1,"units":[)"), "unknown member \"extra\""},
      {with(R"("units":[{"type":0,"level":3,"xzPos":{"x":"-2","y":"0"}},)", R"("units":{},"x":[)"),
       "units must be a list"},
      {with(R"({"type":1,"level":0)", R"(7,{"type":1,"level":0)"), "units[1] must be an object"},
      {with(R"("type":1)", R"("type":2)"), "units[1].type must be 0 (melee) or 1 (ranged)"},
      {with(R"("type":1,"level":0)", R"("type":1,"level":-1)"), "units[1].level must be"},
      // The sheets hold levels 0 to 13: a unit of any other level would have no stats.
      {with(R"("type":1,"level":0)", R"("type":1,"level":14)"),
       "units[1].level 14 is a level the game cannot play: the stat sheets hold 0 to 13"},
      {with(R"("type":1,"level":0)", R"("type":1,"level":30)"), "units[1].level 30 is a level"},
      {with(R"("type":1,"level":0,)", R"("type":1,)"), "member \"units[1].level\" is missing"},
      {with(R"({"x":2,"y":3})", R"({"x":2})"), "units[1].xzPos is not a board position"},
      {with(R"({"x":2,"y":3})", R"({"x":"two","y":3})"), "units[1].xzPos is not a board position"},
      {with(R"({"x":2,"y":3})", R"([2,3])"), "units[1].xzPos is not a board position"},
      {with(R"({"x":2,"y":3})", R"({"x":3,"y":3})"), "units[1].xzPos (3, 3) is outside"},
      {with(R"({"x":2,"y":3})", R"({"x":2,"y":4})"), "units[1].xzPos (2, 4) is outside"},
      {with(R"({"x":"-2","y":"0"})", R"({"x":-3,"y":0})"), "units[0].xzPos (-3, 0) is outside"},
      {with(R"({"x":2,"y":3})", R"({"x":2,"y":-1})"), "is outside the player's half"},
      {with(R"({"x":2,"y":3})", R"({"x":-2,"y":0})"),
       "units[0] and units[1] are both on the cell (-2, 0)"},
  };
  for (const auto& [content, problem] : cases) {
    SCOPED_TRACE(content);
    ToolRun run = Tool({"import", Write("bad.json", content).string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
    EXPECT_EQ(PrefStore::OfDataFolder().GetString(LocalData::GetKey("UserData"), ""), before);
  }
  // An unreadable path must be reported as such, not as bad JSON.
  ToolRun missing = Tool({"import", (dir_ / "no-such-file.json").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

// Takes the three causes in turn: no profile, a profile of another device, and a damaged one. Each
// needs its own message, since status 1 is the same for all.
TEST_F(SaveToolTest, ShowExplainsWhyThereIsNothingToShow) {
  ToolRun none = Tool({"show"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("there is no profile"), std::string::npos) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_FALSE(fs::exists(data_)) << "looking must not create the folder";
  // export meets the same missing profile and must not leave an empty file behind.
  EXPECT_EQ(Tool({"export", (dir_ / "x.json").string()}).status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "x.json"));

  Platform::SetDataPath(data_);
  LocalData::ResetForTests();
  // The override reaches this process alone. The tool works out its own identifier, so the profile
  // saved here looks foreign to it.
  Platform::OverrideDeviceIdentifier("some-other-device");
  UserData{}.Save();
  ToolRun foreign = Tool({"show"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("belongs to another device"), std::string::npos) << foreign.err;

  // Damaged, but carrying this device's tag, as the tool will compute it.
  Platform::OverrideDeviceIdentifier("");
  // Reset after the identifier changes, so the key and tag below belong to this device; otherwise
  // the tool would stop at the foreign-device message and never reach the damage.
  LocalData::ResetForTests();
  // The @ sign is outside the Base-64 alphabet, while eight characters are a proper multiple of
  // four, so the alphabet is what is wrong and not the length.
  std::string damaged = "@@@@@@@@";
  // The tag's place is computed from the length before insertion, here 8, and not from the longer
  // tagged text.
  damaged.insert(LocalData::TagIndex(damaged.size()), LocalData::Uid());
  PrefStore::OfDataFolder().SetString(LocalData::GetKey("UserData"), damaged);
  ToolRun broken = Tool({"show"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("is damaged"), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find("Base-64"), std::string::npos) << broken.err;
}

TEST_F(SaveToolTest, ResetNeedsConfirmationThenDeletesOnlyTheProfile) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  Platform::SetDataPath(data_);
  // A setting that shares the store with the profile, to show that reset deletes the profile and
  // not the whole store.
  PrefStore::OfDataFolder().SetInt("MusicEnable", 0);

  ToolRun refused = Tool({"reset"});
  // A missing confirmation counts as misuse, hence 2 rather than 1, and the show that follows
  // proves nothing was deleted.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  EXPECT_EQ(Tool({"show"}).status, 0);

  EXPECT_EQ(Tool({"reset", "--yes"}).status, 0);
  EXPECT_EQ(Tool({"show"}).status, 1);
  EXPECT_EQ(PrefStore::OfDataFolder().GetInt("MusicEnable"), 0);
  // After a reset the game must start from a default profile.
  EXPECT_EQ(LoadHere(), UserData{});

  // Resetting when there is nothing left is a success, but the output must say so.
  ToolRun again = Tool({"reset", "--yes"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("nothing was deleted"), std::string::npos) << again.out;
}

TEST_F(SaveToolTest, AStoreThatCannotBeReadOrTheStoreAsTargetIsAFailureNotNothing) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  const fs::path store = data_ / "prefs.sqlite3";
  // The second target is the store's write-ahead log, spelled with an extra "." so that comparing
  // the paths as plain text would miss it. Overwriting either file could destroy the profile being
  // exported.
  for (const fs::path& target : {store, data_ / "." / "prefs.sqlite3-wal"}) {
    ToolRun run = Tool({"export", target.string()});
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_NE(run.err.find("is the preference store itself"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Tool({"show"}).status, 0) << "the store must survive";

  Platform::SetDataPath(dir_);  // let go of the store before spoiling it
  // The side files go too, so SQLite has no log to take pages from and meets just the ruined main
  // file. Removing one that is already absent is not an error.
  fs::remove(data_ / "prefs.sqlite3-wal");
  fs::remove(data_ / "prefs.sqlite3-shm");
  std::ofstream(store, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  ToolRun reset = Tool({"reset", "--yes"});
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("cannot be opened"), std::string::npos) << reset.err;
  // An unreadable store must not be reported as an empty one, or the user would believe there was
  // no profile to lose.
  EXPECT_EQ(reset.out.find("no profile"), std::string::npos) << reset.out;
}

TEST_F(SaveToolTest, MisuseExitsWithTwo) {
  // Covers an unknown option on either side of the command, no command at all, an unknown command,
  // and commands without their file.
  const std::vector<std::string> cases[] = {
      {"show", "--bogus"}, {"--bogus", "show"}, {}, {"frobnicate"}, {"import"}, {"export"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Tool(args, false).status, 2) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(Tool({"--help"}, false).status, 0);
}

TEST_F(SaveToolTest, HostileImportsAreRefusedWithAShortReason) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  const std::string before = PrefStore::OfDataFolder().GetString(LocalData::GetKey("UserData"), "");
  std::string hugeCoin = VALID;
  // Ten million digits in quotes: a message that quoted the value back would be as long as the
  // value.
  hugeCoin.replace(hugeCoin.find("98765432109"), 11, '"' + std::string(10'000'000, '9') + '"');
  std::string farCoin = VALID;
  // A double reaches about 1.8e308, so 1e400 is well-formed JSON that has no finite value.
  farCoin.replace(farCoin.find("98765432109"), 11, "1e400");
  fs::create_directories(dir_ / "a-folder.json");
  // The first file nests 100,000 lists, enough to exhaust the stack of a parser that recurses
  // without a limit.
  const std::pair<fs::path, std::string> cases[] = {
      {Write("deep.json", std::string(100'000, '[') + std::string(100'000, ']')), "nests deeper"},
      {Write("far.json", farCoin), "out of range"},
      {Write("huge.json", hugeCoin), "bytes in all"},
      {dir_ / "a-folder.json", "is a folder"},
  };
  for (const auto& [file, problem] : cases) {
    SCOPED_TRACE(file.string());
    ToolRun run = Tool({"import", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err.substr(0, 400);
    // Bounds the whole message, so hostile input cannot flood the terminal.
    EXPECT_LT(run.err.size(), 1000u);
    EXPECT_EQ(PrefStore::OfDataFolder().GetString(LocalData::GetKey("UserData"), ""), before);
  }
}

// Puts a valid SQLite database with a foreign table where the store belongs, then tries a reading,
// a deleting and a writing command on it.
TEST_F(SaveToolTest, AnotherProgramsDatabaseIsNamedAndLeftAlone) {
  fs::create_directories(data_);
  const fs::path store = data_ / "prefs.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Read after the connection is closed, so the bytes are final before the tool runs.
  const std::string original = ReadFile(store);

  for (const std::vector<std::string>& args : {std::vector<std::string>{"show"},
                                               {"reset", "--yes"},
                                               {"import", Write("good.json", VALID).string()}}) {
    SCOPED_TRACE(args[0]);
    ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("database of another program (tables songs)"), std::string::npos)
        << run.err;
    // Saying that nothing was deleted would pass the foreign database off as a store without a
    // profile.
    EXPECT_EQ(run.out.find("nothing was deleted"), std::string::npos) << run.out;
  }
  // Compares bytes rather than tables, because a switch of journal mode changes the database
  // header without touching a table.
  EXPECT_EQ(ReadFile(store), original) << "not even our table or journal mode may be added";
}

TEST_F(SaveToolTest, AProfileInAFolderNobodyMayWriteIsStillShown) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  Platform::SetDataPath(dir_);  // this process lets go of the store
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  // The folders lose write permission as well as the files, so SQLite cannot create its side files
  // next to the store.
  fs::permissions(dir_, readOnly);
  fs::permissions(data_, readOnly);
  for (const auto& entry : fs::directory_iterator(data_)) {
    fs::permissions(entry.path(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  // Root may write anywhere: the tool then runs as nobody, to whom the folder is read-only.
  std::string command = MF_SAVE_TOOL;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
  }
  // The scratch folder is read-only by now, so the output goes to the temporary folder and the
  // fixture's Tool cannot be used. The shell opens this file before setpriv drops the rights.
  const fs::path out = fs::temp_directory_path() / ("mf_ro_out_" + std::to_string(::getpid()));
  const int raw = std::system(
      (command + " --data-dir '" + data_.string() + "' show >'" + out.string() + "' 2>&1").c_str());
  const std::string shown = ReadFile(out);
  fs::remove(out);
  // Restored before the checks so that TearDown can delete the tree. Deleting a file needs write
  // permission on its folder, not on the file, so the files stay read-only.
  const auto writable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(dir_, writable);
  fs::permissions(data_, writable);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << shown;
  EXPECT_EQ(shown, VALID_STORED + "\n");
}

TEST_F(SaveToolTest, WritingToolsRefuseWhileTheGameHoldsTheFolderAndReadingStillWorks) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  {
    // This process plays the running game. The lock is held until the variable leaves the inner
    // block, and the reset after the block depends on that.
    engine::DataFolderLock::Attempt game = engine::DataFolderLock::TryTake(data_);
    ASSERT_EQ(game.outcome, engine::DataFolderLock::Outcome::Taken) << game.problem;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", Write("other.json", VALID).string()},
          {"reset", "--yes"}}) {
      ToolRun run = Tool(args);
      EXPECT_EQ(run.status, 1) << args[0];
      EXPECT_NE(run.err.find("a running game holds the data folder"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("close the game first"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Tool({"show"}).status, 0);
  }
  EXPECT_EQ(Tool({"reset", "--yes"}).status, 0) << "the lock goes with its holder";
}

}  // namespace

// An export through a link writes the linked file; the link and a planted temporary name stay.
TEST_F(SaveToolTest, ExportThroughALinkWritesItsTarget) {
  ASSERT_EQ(Tool({"import", Write("good.json", VALID).string()}).status, 0);
  const fs::path target = Write("target.json", "old");
  fs::create_symlink(target, dir_ / "link.json");
  const fs::path victim = Write("victim", "precious");
  // The name a careless writer would pick for its temporary file already links to another file.
  // Writing through it would replace the word "precious".
  fs::create_symlink(victim, dir_ / "link.json.tmp");
  ToolRun run = Tool({"export", (dir_ / "link.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(ReadFile(target), VALID_STORED);
  EXPECT_EQ(ReadFile(victim), "precious");
  ToolRun folder = Tool({"export", dir_.string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
}

// The default data folder, shown by --help, follows the base-directory rules; with no home at
// all the tool refuses instead of writing into the current folder.
TEST_F(SaveToolTest, TheDefaultDataFolderFollowsTheBaseDirectoryRules) {
  const std::string tool = MF_SAVE_TOOL;
  // The environment text is left unquoted so that the shell splits it into assignments and -u
  // options for env. Both output streams land in out, and err stays empty.
  auto help = [&](const std::string& env) {
    const std::string command = "cd '" + dir_.string() + "' && env " + env + " '" + tool +
                                "' --help >'" + (dir_ / "out").string() + "' 2>&1";
    int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir_ / "out"), ""};
  };
  const std::string home = (dir_ / "home").string();
  // An absolute XDG_DATA_HOME is used as it is, while a relative or empty one is ignored in favour
  // of .local/share under the home folder.
  const struct {
    std::string env;
    std::string folder;
  } cases[] = {
      {"HOME='" + home + "' XDG_DATA_HOME=/xdg/data", "/xdg/data/mergeforge"},
      {"HOME='" + home + "' XDG_DATA_HOME=relative/data", home + "/.local/share/mergeforge"},
      {"HOME='" + home + "' XDG_DATA_HOME=", home + "/.local/share/mergeforge"},
      {"-u HOME -u XDG_DATA_HOME", Platform::HomeFolder().string() + "/.local/share/mergeforge"},
  };
  for (const auto& c : cases) {
    ToolRun run = help(c.env);
    EXPECT_EQ(run.status, 0) << c.env;
    EXPECT_NE(run.out.find(c.folder), std::string::npos) << c.env << "\n" << run.out;
  }
  // A user the password database does not know, with HOME unset (setpriv needs root).
  if (geteuid() == 0 && std::system("command -v setpriv >/dev/null") == 0) {
    // The unknown user must be able to enter the folder and write in it. Otherwise a missing
    // .local at the end would prove a lack of permission rather than a refusal.
    fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
    const std::string command = "cd '" + dir_.string() +
                                "' && env -u HOME -u XDG_DATA_HOME setpriv --reuid 54321 "
                                "--regid 54321 --clear-groups '" +
                                tool + "' show >'" + (dir_ / "out").string() + "' 2>&1";
    int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(ReadFile(dir_ / "out").find("no data folder"), std::string::npos)
        << ReadFile(dir_ / "out");
    EXPECT_FALSE(fs::exists(dir_ / ".local"));
  }
}

TEST_F(SaveToolTest, VersionAndHelpSayWhatTheToolIsAndHowItEnds) {
  ToolRun version = Tool({"--version"}, false);
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, so the version must be the one the engine reports, with nothing
  // around it.
  EXPECT_EQ(version.out, "mergeforge-save " + Platform::AppVersion() + "\n");
  ToolRun help = Tool({"--help"}, false);
  EXPECT_EQ(help.status, 0);
  // Checks for key phrases and not the full text, so the help can be reworded around them.
  for (const char* part : {"XDG_DATA_HOME", "Exit status:", "reset without --yes"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
  }
}
