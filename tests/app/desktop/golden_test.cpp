// Golden pictures: a fresh game played by tests/app/desktop/golden/scenes.txt on a fixed clock and
// seed through the offscreen driver, each screenshot compared with the recorded one. A failure
// leaves the actual picture and a difference picture (off pixels red) in the scratch folder named
// in the message. Re-record on purpose only: tools/goldens/record_goldens.sh.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/image/sdl_png.h"
#include "game_process.h"
#include "tests/support/image_compare.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::filesystem::path GOLDEN =
    std::filesystem::path(MF_SOURCE_DIR) / "tests/app/desktop/golden";
// The same arguments as tools/goldens/record_goldens.sh.
const std::vector<std::string> GAME_ARGUMENTS = {
    "--fixed-clock",       "--seed", "7",      "--mute", "--ads", "none", "--time-server",
    "http://127.0.0.1:9/", "--size", "270x480"};
// Repeated runs on llvmpipe give identical pictures, with one thread or fifteen (checked below).
// The limits pass antialiasing noise of another driver build and fail on a moved unit, a missing
// bar or a changed label (each hundreds of pixels at this size).
constexpr int CHANNEL_TOLERANCE = 32;
constexpr double MAX_SHARE_OFF = 0.004;

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The scenes' script with its pictures and dumps written into the scratch folder.
std::filesystem::path ScriptInto(const std::filesystem::path& dir) {
  std::ifstream in(GOLDEN / "scenes.txt");
  std::ofstream out(dir / "scenes.txt");
  std::string line;
  while (std::getline(in, line)) {
    for (const char* command : {"screenshot ", "dump "}) {
      if (line.rfind(command, 0) == 0) {
        line = command + (dir / line.substr(std::string(command).size())).string();
      }
    }
    out << line << "\n";
  }
  return dir / "scenes.txt";
}

// One game run serves every scene (ctest starts each test case as a process of its own).
class GoldenRun {
 public:
  GoldenRun() : dir_(ScratchFolder("mf_golden_")) {
    std::vector<std::string> args = GAME_ARGUMENTS;
    for (const std::string& extra : std::vector<std::string>{
             "--data-dir", (dir_ / "data").string(), "--script", ScriptInto(dir_).string()}) {
      args.push_back(extra);
    }
    run_ = RunGame(args);
  }

  const GameRun& run() const { return run_; }
  nlohmann::json Dump(const std::string& scene) const { return ReadJson(dir_ / (scene + ".json")); }

  void ExpectLooksAsRecorded(const std::string& scene) {
    SCOPED_TRACE(scene);
    auto expected = engine::SdlPng::Read(GOLDEN / (scene + ".png"));
    auto actual = engine::SdlPng::Read(dir_ / (scene + ".png"));
    ASSERT_TRUE(expected.has_value()) << "no golden picture";
    ASSERT_TRUE(actual.has_value()) << "the script drew none";
    ImageDifference diff = CompareImages(*expected, *actual, CHANNEL_TOLERANCE);
    if (!diff.sameSize || diff.shareOff > MAX_SHARE_OFF) {
      keep_ = true;
      engine::SdlPng::Write(dir_ / ("actual_" + scene + ".png"), *actual);
      if (diff.sameSize) engine::SdlPng::Write(dir_ / ("diff_" + scene + ".png"), diff.picture);
      ADD_FAILURE() << diff.Describe() << "; actual and difference in " << dir_.string();
    }
  }

  ~GoldenRun() {
    if (!keep_) std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  GameRun run_;
  bool keep_ = false;
};

TEST(GoldenPictures, BoardFightEndOfLevelCardsAndSettingsLookAsRecordedAndSayWhatTheyShow) {
  GoldenRun golden;
  ASSERT_EQ(golden.run().exitCode, 0) << golden.run().output;

  golden.ExpectLooksAsRecorded("board");
  nlohmann::json board = golden.Dump("board");
  EXPECT_EQ(board["stage"], "Prepare");
  EXPECT_EQ(board["level"], 1);
  int mine = 0, theirs = 0;
  for (const auto& unit : board["units"]) (unit["enemy"].get<bool>() ? theirs : mine)++;
  EXPECT_EQ(mine, 3) << "the tutorial's own melee hero and the two bought";
  EXPECT_EQ(theirs, 1);

  golden.ExpectLooksAsRecorded("fight");
  nlohmann::json fight = golden.Dump("fight");
  EXPECT_EQ(fight["stage"], "Fight");
  bool someoneHurt = false;
  for (const auto& unit : fight["units"]) {
    const double fraction = unit["hp"].get<double>() / unit["maxHp"].get<double>();
    EXPECT_GT(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
    someoneHurt = someoneHurt || fraction < 1.0;
  }
  EXPECT_TRUE(someoneHurt) << "half-way through, the bars show damage";

  golden.ExpectLooksAsRecorded("end");
  nlohmann::json end = golden.Dump("end");
  EXPECT_EQ(end["open"], nlohmann::json::array({"endGamePopup"}));
  EXPECT_EQ(end["level"], 2) << "the win moved the level label on";

  golden.ExpectLooksAsRecorded("card");
  nlohmann::json card = golden.Dump("card");
  EXPECT_EQ(card["open"], nlohmann::json::array({"cardPopup"}));
  EXPECT_EQ(card["stage"], "Prepare");

  golden.ExpectLooksAsRecorded("settings");
  EXPECT_EQ(golden.Dump("settings")["open"], nlohmann::json::array({"settingPopup"}));
}

// --fixed-clock promises repeatable pictures: two runs of the board and the fight, pixel for
// pixel. (Shadow casters once were shared out between frames by their address, which moved with
// every run.)
TEST(GoldenPictures, TwoFixedClockRunsDrawTheSamePictures) {
  const auto dir = ScratchFolder("mf_fixed_clock_");
  const std::vector<std::string> scenes = {"board", "fight"};
  std::vector<std::vector<engine::Image>> pictures;
  for (const char* run : {"first", "second"}) {
    const auto folder = dir / run;
    std::filesystem::create_directories(folder);
    std::ifstream in(GOLDEN / "scenes.txt");
    std::ofstream script(folder / "play.txt");
    for (std::string line; std::getline(in, line) && line.rfind("dump fight", 0) != 0;) {
      if (line.rfind("screenshot ", 0) == 0)
        line = "screenshot " + (folder / line.substr(11)).string();
      if (line.rfind("dump ", 0) == 0) continue;
      script << line << "\n";
    }
    script << "quit\n";
    script.close();
    std::vector<std::string> args = GAME_ARGUMENTS;
    for (const std::string& extra :
         std::vector<std::string>{"--data-dir", (folder / "data").string(), "--script",
                                  (folder / "play.txt").string()}) {
      args.push_back(extra);
    }
    GameRun game = RunGame(args);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    pictures.emplace_back();
    for (const std::string& scene : scenes) {
      auto picture = engine::SdlPng::Read(folder / (scene + ".png"));
      ASSERT_TRUE(picture.has_value()) << run << " " << scene;
      pictures.back().push_back(*picture);
    }
  }
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    ImageDifference diff = CompareImages(pictures[0][i], pictures[1][i], 0);
    EXPECT_TRUE(diff.sameSize && diff.largestDelta == 0) << scenes[i] << ": " << diff.Describe();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
