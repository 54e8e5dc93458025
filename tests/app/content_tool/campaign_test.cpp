// mergeforge-content campaign run as a real process: the first shipped levels played headless, a
// level nobody can win, and the command line's bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string out;
  std::string err;
};

// One row of campaign.csv by column name.
using Row = std::map<std::string, std::string>;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> parts;
  std::stringstream s(line);
  for (std::string part; std::getline(s, part, by);) parts.push_back(part);
  return parts;
}

std::vector<Row> ReadCsv(const fs::path& file) {
  std::stringstream s(ReadText(file));
  std::string line;
  std::getline(s, line);
  const std::vector<std::string> header = Split(line, ',');
  std::vector<Row> rows;
  while (std::getline(s, line)) {
    const std::vector<std::string> cells = Split(line, ',');
    EXPECT_EQ(cells.size(), header.size()) << line;
    Row row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

long long Int(const Row& row, const std::string& column) {
  return std::stoll(row.at(column));
}

class CampaignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(MF_BINARY_DIR) / "campaign-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }

  Result Run(const std::string& args) const {
    const fs::path out = scratch_ / "stdout.txt";
    const fs::path err = scratch_ / "stderr.txt";
    const std::string command = std::string(CONTENT_TOOL) + " " + args + " >" + out.string() +
                                " 2>" + err.string() + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
  }

  fs::path scratch_;
};

TEST_F(CampaignTest, FirstShippedLevelsAreWonAndReportedTheSameWayTwice) {
  const fs::path a = scratch_ / "a", b = scratch_ / "b";
  const Result first = Run("campaign --levels 8 --seed 5 --out " + a.string());
  ASSERT_EQ(first.code, 0) << first.err;
  const std::vector<Row> rows = ReadCsv(a / "campaign.csv");
  ASSERT_EQ(rows.size(), 8u) << "one fight per level: every one won at the first attempt";

  // Level 1 with the tutorial's army: a merged melee hero and one ranged hero, bought with 300
  // and 200 of the first start's 1000 coins; the win pays 1000.
  EXPECT_EQ(Int(rows[0], "army_units"), 2);
  EXPECT_EQ(Int(rows[0], "army_worth"), 3);
  EXPECT_EQ(Int(rows[0], "coins_before"), 1000);
  EXPECT_EQ(Int(rows[0], "coins_after"), 1500);
  EXPECT_EQ(Int(rows[0], "buys"), 2);
  EXPECT_EQ(Int(rows[0], "merges"), 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("level " + row.at("level"));
    EXPECT_EQ(Int(row, "level"), static_cast<long long>(i + 1));
    EXPECT_EQ(Int(row, "attempt"), 1);
    EXPECT_EQ(Int(row, "won"), 1);
    EXPECT_GT(Int(row, "player_units_left"), 0);
    EXPECT_EQ(Int(row, "enemy_units_left"), 0);
    EXPECT_GT(Int(row, "fixed_ticks"), 50);
    EXPECT_NEAR(std::stod(row.at("seconds")), Int(row, "fixed_ticks") * 0.02, 0.006);
    if (i > 0) {
      // The game's own balance carries from one level into the next.
      EXPECT_EQ(Int(row, "coins_before"), Int(rows[i - 1], "coins_after"));
      // The player spends what it can, so the army grows with the rewards.
      EXPECT_GE(Int(row, "army_worth"), Int(rows[i - 1], "army_worth"));
    }
  }
  // The table names every level; the progress went to stderr.
  EXPECT_NE(first.out.find("coins before"), std::string::npos);
  EXPECT_NE(first.out.find("8 level(s), 8 fight(s)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("no wall): met"), std::string::npos) << first.out;
  EXPECT_NE(first.err.find("level 8/8 attempt 1: won"), std::string::npos) << first.err;
  const std::string svg = ReadText(a / "campaign.svg");
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("every level won"), std::string::npos);
  EXPECT_NE(svg.find("<title>level 8: won in 1 attempt(s)</title>"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  // The same seed plays the same campaign.
  const Result second = Run("campaign --levels 8 --seed 5 --out " + b.string());
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(ReadText(b / "campaign.csv"), ReadText(a / "campaign.csv"));
}

TEST_F(CampaignTest, EveryStrategyFromTwoSeedsIsPlayedAsAloneAndSummedUpPerLevel) {
  const fs::path out = scratch_ / "curve";
  const Result r =
      Run("campaign --strategy all --seeds 2 --seed 5 --levels 3 --jobs 3 --out " + out.string());
  // Three gentle levels are won at the first fight by every player, so the curve cannot show a
  // worse player winning fewer: that goal is reported missed.
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("curve goal: missed: casual won 6 levels at the first fight, greedy 6"),
            std::string::npos)
      << r.out;
  const std::vector<Row> curve = ReadCsv(out / "campaign-curve.csv");
  ASSERT_EQ(curve.size(), 9u);
  for (const Row& row : curve) {
    const std::string strategy = row.at("strategy");
    SCOPED_TRACE(strategy + " level " + row.at("level"));
    long long firstTryWins = 0;
    for (const char* seed : {"5", "6"}) {
      const fs::path run = out / "runs" / (strategy + "-seed" + seed) / "campaign.csv";
      for (const Row& fight : ReadCsv(run)) {
        if (fight.at("level") == row.at("level") && Int(fight, "attempt") == 1) {
          firstTryWins += Int(fight, "won");
        }
        if (strategy != "greedy") {
          // Only the greedy player presses buy-max; the casual one never moves a hero.
          EXPECT_EQ(Int(fight, "buy_max"), 0);
          if (strategy == "casual") {
            EXPECT_EQ(Int(fight, "moves"), 0);
          }
        }
      }
    }
    EXPECT_EQ(Int(row, "runs"), 2);
    EXPECT_EQ(Int(row, "first_try_wins"), firstTryWins);
    EXPECT_NEAR(std::stod(row.at("first_try_rate")), firstTryWins / 2.0, 1e-3);
    EXPECT_GE(std::stod(row.at("mean_attempts")), 1.0);
    EXPECT_GT(std::stod(row.at("coins_over_next_buy_max_price")), 0.0);
  }
  const std::string svg = ReadText(out / "campaign-curve.svg");
  for (const char* strategy : {"greedy", "casual", "careless"}) {
    SCOPED_TRACE(strategy);
    EXPECT_NE(svg.find(std::string("<title>") + strategy + ": won at the first fight</title>"),
              std::string::npos);
    // A run played beside others is the run played alone.
    const fs::path alone = scratch_ / (std::string("alone-") + strategy);
    const Result single = Run(std::string("campaign --levels 3 --seed 5 --strategy ") + strategy +
                              " --out " + alone.string());
    ASSERT_EQ(single.code, 0) << single.err;
    EXPECT_EQ(ReadText(alone / "campaign.csv"),
              ReadText(out / "runs" / (std::string(strategy) + "-seed5") / "campaign.csv"));
  }
}

TEST_F(CampaignTest, AnUnwinnableLevelIsRetriedThenNamed) {
  // The shipped assets with a second level no army of the first start can beat.
  const fs::path assets = scratch_ / "assets";
  fs::copy(fs::path(MF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  std::string wall;
  for (int x = -2; x <= 2; ++x) {
    wall += std::string(wall.empty() ? "" : ",") + R"({"type":0,"level":9,"xzPos":{"x":)" +
            std::to_string(x) + R"(,"y":4}})";
  }
  std::ofstream(assets / "levels.json", std::ios::trunc)
      << R"({"levels":[{"enemies":[{"type":0,"level":0,"xzPos":{"x":0,"y":4}}]},{"enemies":[)"
      << wall << "]}]}";

  const fs::path out = scratch_ / "out";
  const Result r = Run("--assets " + assets.string() + " campaign --levels 9 --attempts 2 --out " +
                       out.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("only 2 levels ship"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("level 2 was not won in 2 attempts"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("missed: level 2 not won"), std::string::npos) << r.out;
  const std::vector<Row> rows = ReadCsv(out / "campaign.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Int(rows[0], "won"), 1);
  for (const Row& row : {rows[1], rows[2]}) {
    EXPECT_EQ(Int(row, "level"), 2);
    EXPECT_EQ(Int(row, "won"), 0);
    EXPECT_EQ(Int(row, "player_units_left"), 0);
    EXPECT_EQ(Int(row, "enemy_units_left"), 5);
  }
  EXPECT_EQ(Int(rows[1], "attempt"), 1);
  EXPECT_EQ(Int(rows[2], "attempt"), 2);
  // The retry starts from the balance the loss left, and spends the loss's reward on the army.
  EXPECT_EQ(Int(rows[2], "coins_before"), Int(rows[1], "coins_after"));
  EXPECT_GT(Int(rows[2], "army_worth"), Int(rows[1], "army_worth"));
  EXPECT_NE(ReadText(out / "campaign.svg").find("level 2 not won in 2 attempts"),
            std::string::npos);
}

TEST_F(CampaignTest, AGameThatCannotGoOnStopsTheRunWithItsReason) {
  // A catalogue without layouts: the game has no level to set up. (A layout without enemies no
  // longer stops it: that fight ends at once in a win.)
  const fs::path assets = scratch_ / "assets";
  fs::copy(fs::path(MF_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  std::ofstream(assets / "levels.json", std::ios::trunc) << R"({"levels":[]})";
  const Result r =
      Run("--assets " + assets.string() + " campaign --out " + (scratch_ / "out").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("stopped at level 1: the game has no level layouts"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("missed: the run stopped early"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(scratch_ / "out" / "campaign.svg"));
}

TEST_F(CampaignTest, BadInputIsAUsageErrorThatPlaysNothing) {
  const fs::path file = scratch_ / "a-file";
  std::ofstream(file) << "not a folder";
  // An --out whose data folder holds someone's own files: they are not removed.
  const fs::path foreign = scratch_ / "foreign";
  fs::create_directories(foreign / "data");
  std::ofstream(foreign / "data" / "notes.txt") << "mine";
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"campaign --levels 0", "--levels: expected a whole number from 1 to 10000, got '0'"},
      {"campaign --levels many", "--levels: expected a whole number from 1 to"},
      {"campaign --attempts 0", "--attempts: expected a whole number from 1 to 1000"},
      {"campaign --seed -3", "--seed: expected a whole number from 0 to 4294967295, got '-3'"},
      {"campaign --seed 0x10", "--seed: expected a whole number"},
      {"campaign --frobnicate", "frobnicate"},
      {"campaign --strategy bold", "bold"},
      {"campaign --seeds 0", "--seeds: expected a whole number from 1 to 1000, got '0'"},
      {"campaign --jobs 2.5", "--jobs: expected a whole number from 1 to 64"},
      {"campaign --out " + file.string(), "cannot create the output folder"},
      {"campaign --out " + (file / "below").string(), "cannot create the output folder"},
      {"campaign --out " + foreign.string(), "holds files the game did not write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("level(s)"), std::string::npos) << "nothing was played";
  }
  EXPECT_FALSE(fs::exists(scratch_ / "campaign.csv"));
  EXPECT_EQ(ReadText(foreign / "data" / "notes.txt"), "mine");
}

}  // namespace
