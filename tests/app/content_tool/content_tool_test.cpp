// mergeforge-content run as a real process, on the shipped assets and on scratch folders.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "content/deserializer.h"
#include "content/json_file.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What one run of the tool left behind. code is -1 when the status is not a normal exit, which
// matches none of the 0, 1 or 2 the tests expect.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces an existing file. The temporary stream closes at the end of its statement, so a tool
// started afterwards sees the whole text.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ContentToolTest : public ::testing::Test {
 protected:
  // Each test gets a folder under its own name. It is emptied before the test, not after, so
  // leftovers of an earlier run cannot pass for results and the files of a failed run stay
  // readable.
  void SetUp() override {
    scratch_ = fs::path(MF_BINARY_DIR) / "content-tool-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "data");
  }

  // The command line goes through the shell unquoted, so a space inside a path would split it into
  // two arguments. Each run overwrites stdout.txt and stderr.txt, which is why both are read into
  // the Result before returning. Standard input is empty, so nothing can wait for typing.
  Result Run(const std::string& args) const {
    const fs::path out = scratch_ / "stdout.txt";
    const fs::path err = scratch_ / "stderr.txt";
    std::string command = std::string(CONTENT_TOOL) + " " + args + " >" + out.string() + " 2>" +
                          err.string() + " </dev/null";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
  }

  std::string DataDir() const { return (scratch_ / "data").string(); }
  static fs::path Source(const char* file) { return fs::path(MF_SOURCE_DIR) / file; }

  fs::path scratch_;
};

// Parses the file anew on each call, so a test may change its copy freely. ordered_json keeps the
// keys in file order, and comparisons count that order too.
Json PlainSource() {
  return JsonFile::Read(fs::path(MF_SOURCE_DIR) / "tools" / "sheets.plain.json");
}

TEST_F(ContentToolTest, UnknownFlagIsAUsageError) {
  Result r = Run("sheets show --no-such-flag");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--no-such-flag"), std::string::npos) << r.err;
}

TEST_F(ContentToolTest, ShowPrintsTheShippedSheetsInPlainAndBuildWritesTheAssetBackExactly) {
  Result show = Run("sheets show");
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(Json::parse(show.out), PlainSource());

  const fs::path built = scratch_ / "sheets.json";
  Result build = Run("sheets build " + Source("tools/sheets.plain.json").string() + " --out " +
                     built.string());
  ASSERT_EQ(build.code, 0) << build.err;
  // Compares text, not parsed JSON, so a change in spacing, key order or number format fails as
  // well.
  EXPECT_EQ(ReadText(built), ReadText(Source("assets/sheets.json")));
}

TEST_F(ContentToolTest, BuildRefusesAFaultyPlainFileAndNamesTheFault) {
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* message;
  };
  // Each entry makes one fault and gives the words that must locate it. Setting the level of row 3
  // to 2 has to be reported as a repeat of level 2, while a bad value is located by sheet, row
  // index and field, as in RangedDatas[4].hp.
  const Case cases[] = {
      {"repeated level", [](Json& j) { j["MeleeDatas"][3]["level"] = 2; },
       "MeleeDatas: repeated level 2"},
      {"missing level", [](Json& j) { j["RangedDatas"].erase(13); },
       "RangedDatas: level 13 is missing"},
      {"fraction", [](Json& j) { j["RangedDatas"][4]["hp"] = 12.5; }, "RangedDatas[4].hp"},
      {"text", [](Json& j) { j["MeleeDatas"][0]["damage"] = "ten"; }, "MeleeDatas[0].damage"},
  };
  const fs::path out = scratch_ / "sheets.json";
  for (const Case& c : cases) {
    // Starts from an unspoilt copy, or the faults of earlier cases would pile up and hide which
    // one was reported.
    Json plain = PlainSource();
    c.spoil(plain);
    WriteText(scratch_ / "plain.json", plain.dump());
    Result r = Run("sheets build " + (scratch_ / "plain.json").string() + " --out " + out.string());
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    // All cases share this path, so it must stay absent throughout: a refused build leaves no
    // output file.
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

TEST_F(ContentToolTest, OverrideWriteAppliesToItsSheetAloneAndClearRestoresTheAsset) {
  Json melee = PlainSource()["MeleeDatas"];
  // Doubling keeps hp a whole number, which the sheets require, and makes the override differ from
  // the asset.
  for (auto& row : melee) row["hp"] = row["hp"].get<std::int64_t>() * 2;
  // Holds the melee sheet alone, so the ranged rows checked below can only come from the asset.
  WriteText(scratch_ / "melee.json", Json{{"MeleeDatas", melee}}.dump());

  Result write =
      Run("override write " + (scratch_ / "melee.json").string() + " --data-dir " + DataDir());
  ASSERT_EQ(write.code, 0) << write.err;
  Result effective = Run("sheets effective --data-dir " + DataDir());
  ASSERT_EQ(effective.code, 0) << effective.err;
  Json used = Json::parse(effective.out);
  EXPECT_EQ(used["MeleeDatas"], melee);
  EXPECT_EQ(used["RangedDatas"], PlainSource()["RangedDatas"]);

  ASSERT_EQ(Run("override clear --data-dir " + DataDir()).code, 0);
  EXPECT_EQ(Json::parse(Run("sheets effective --data-dir " + DataDir()).out), PlainSource());
}

TEST_F(ContentToolTest, EffectiveWithABrokenEntryPrintsTheErrorAndTheAsset) {
  {
    // The inner block destroys this store before the tool opens the same database file.
    engine::PrefStore prefs(scratch_ / "data" / "prefs.sqlite3");
    prefs.SetString(Deserializer::OverrideKey(), "%%% not base64 %%%");
  }
  Result r = Run("sheets effective --data-dir " + DataDir());
  // A broken override is a warning, not a failure: the status stays 0, the message goes to stderr,
  // and stdout remains parseable JSON.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Json::parse(r.out), PlainSource());
  EXPECT_NE(r.err.find("sheet override ignored"), std::string::npos) << r.err;
}

TEST_F(ContentToolTest, ClearOnAStoreThatCannotBeOpenedFails) {
  // 4096 bytes of 'x' lack the SQLite header, so the file exists but is not a database.
  WriteText(scratch_ / "data" / "prefs.sqlite3", std::string(4096, 'x'));
  Result r = Run("override clear --data-dir " + DataDir());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot be opened"), std::string::npos) << r.err;
  // A store that cannot be read must not be reported as one without an override.
  EXPECT_EQ(r.out.find("no override"), std::string::npos) << r.out;
}

TEST_F(ContentToolTest, LevelsCheckPassesTheShippedLayoutsAndFailsABrokenOne) {
  Result shipped = Run("levels check");
  ASSERT_EQ(shipped.code, 0) << shipped.out << shipped.err;
  // rfind with position 0 is a prefix test, so this line has to open the output.
  EXPECT_EQ(
      shipped.out.rfind("LEVEL 1: 1 enemy (1 melee, 0 ranged), worth 1, win reward 1000\n", 0), 0u)
      << shipped.out;
  EXPECT_NE(shipped.out.find("\nLEVEL 11: "), std::string::npos);
  EXPECT_NE(shipped.out.find(", win reward 5187\n"), std::string::npos);

  // --assets below points the tool at the scratch folder, so sound sheets must lie beside the
  // faulty layouts.
  fs::copy_file(Source("assets/sheets.json"), scratch_ / "sheets.json");
  // The second layout gathers three faults that must all be reported in one run: two enemies at
  // (0, 4), level 14 with no stat row, and an enemy outside its kind's rows. Array index 1 is
  // printed as LEVEL 2.
  WriteText(scratch_ / "levels.json", R"({"levels":[
      {"enemies":[{"type":0,"level":0,"xzPos":{"x":0,"y":4}}]},
      {"enemies":[{"type":1,"level":0,"xzPos":{"x":0,"y":4}},{"type":0,"level":14,"xzPos":{"x":0,"y":4}}]}]})");
  Result broken = Run("--assets " + scratch_.string() + " levels check");
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.out.find("LEVEL 2: 2 enemies"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("kind's rows"), std::string::npos);
  EXPECT_NE(broken.out.find("shares its cell"), std::string::npos);
  EXPECT_NE(broken.out.find("level 14 is missing from a stat sheet"), std::string::npos);
}

TEST_F(ContentToolTest, AMissingAssetGivesAMessageNotACrash) {
  Result r = Run("--assets " + (scratch_ / "nowhere").string() + " sheets show");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

TEST_F(ContentToolTest, TheShippedSheetsKeepEveryMergeWorthIt) {
  Result r = Run("balance --trials 50");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("balance: every rule holds"), std::string::npos);
}

TEST_F(ContentToolTest, DeeplyNestedFilesAreRefusedWithAShortReason) {
  // The brackets balance, so this is well-formed JSON and depth is the only reason to refuse it.
  // Code recursing once per bracket could run out of stack at 100,000 levels.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  WriteText(scratch_ / "deep.json", deep);
  WriteText(scratch_ / "assets" / "sheets.json", deep);
  fs::create_directories(scratch_ / "level-assets");
  // With sound sheets here, the refusal of levels check has to come from levels.json.
  fs::copy_file(Source("assets/sheets.json"), scratch_ / "level-assets" / "sheets.json");
  WriteText(scratch_ / "level-assets" / "levels.json", R"({"levels":)" + deep + "}");
  const std::string deepFile = (scratch_ / "deep.json").string();
  const std::string commands[] = {
      "sheets build " + deepFile + " --out " + (scratch_ / "out.json").string(),
      "override write " + deepFile + " --data-dir " + DataDir(),
      "--assets " + (scratch_ / "assets").string() + " sheets show",
      "--assets " + (scratch_ / "level-assets").string() + " levels check",
  };
  for (const std::string& command : commands) {
    Result r = Run(command);
    EXPECT_EQ(r.code, 1) << command;
    EXPECT_NE(r.err.find("nests deeper"), std::string::npos) << command << ": " << r.err;
    // The input is 200,000 characters long, so this limit fails if the message quotes it.
    EXPECT_LT(r.err.size(), 1000u) << command;
  }
  // The refused override write must not have created a store on its way to the error.
  EXPECT_FALSE(fs::exists(scratch_ / "data" / "prefs.sqlite3"));
}

TEST_F(ContentToolTest, OverrideChangesWaitForTheGameAndReadingCreatesNothing) {
  // Has to come before the first write, while the data folder is still empty.
  Result effective = Run("sheets effective --data-dir " + DataDir());
  EXPECT_EQ(effective.code, 0) << effective.err;
  EXPECT_TRUE(fs::is_empty(scratch_ / "data")) << "reading must not create a store";

  Json melee = PlainSource()["MeleeDatas"];
  WriteText(scratch_ / "melee.json", Json{{"MeleeDatas", melee}}.dump());
  const std::string write =
      "override write " + (scratch_ / "melee.json").string() + " --data-dir " + DataDir();
  // Succeeds with the lock free, so the refusal of the same command below is due to the lock.
  ASSERT_EQ(Run(write).code, 0);
  {
    // The test process stands in for a running game. The lock lasts to the end of this block, and
    // the final clear works only once it is released.
    engine::DataFolderLock::Attempt game = engine::DataFolderLock::TryTake(scratch_ / "data");
    ASSERT_EQ(game.outcome, engine::DataFolderLock::Outcome::Taken) << game.problem;
    for (const std::string& command : {write, "override clear --data-dir " + DataDir()}) {
      Result r = Run(command);
      EXPECT_EQ(r.code, 1) << command;
      EXPECT_NE(r.err.find("close the game first"), std::string::npos) << r.err;
    }
    // Reading needs no lock, so it works beside a running game.
    EXPECT_EQ(Run("sheets effective --data-dir " + DataDir()).code, 0);
  }
  EXPECT_EQ(Run("override clear --data-dir " + DataDir()).code, 0);
}

TEST_F(ContentToolTest, LevelsCheckOfAHugeLayoutStaysShortAndInRange) {
  fs::copy_file(Source("assets/sheets.json"), scratch_ / "sheets.json");
  std::string enemies = R"({"type":0,"level":62,"xzPos":{"x":0,"y":4}})";
  // Starts at 1 because the first enemy is already there without a leading comma, giving 3000 in
  // all. They share one cell and one level, so a line for each fault would run far past the size
  // limit below.
  for (int i = 1; i < 3000; ++i) enemies += R"(,{"type":0,"level":62,"xzPos":{"x":0,"y":4}})";
  WriteText(scratch_ / "levels.json", R"({"levels":[{"enemies":[)" + enemies + "]}]}");
  Result r = Run("--assets " + scratch_.string() + " levels check");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("64-bit"), std::string::npos) << r.out.substr(0, 500);
  EXPECT_NE(r.out.find("more violations"), std::string::npos);
  EXPECT_LT(r.out.size(), 10'000u);
}

}  // namespace

TEST_F(ContentToolTest, VersionAndHelpSayWhatTheToolIsAndHowItEnds) {
  Result version = Run("--version");
  EXPECT_EQ(version.code, 0);
  // Compares the whole output, so an extra line fails too; the help text is only searched for its
  // parts.
  EXPECT_EQ(version.out, "mergeforge-content " + engine::Platform::AppVersion() + "\n");
  Result help = Run("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* part : {"MF_ASSETS_DIR", "Exit status:", "2  a bad command"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
  }
}
