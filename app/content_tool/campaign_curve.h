// Many campaign runs side by side: each strategy played from several seeds, summed up per level as
// the share of runs that won it at the first fight and the fights it took, written as a table,
// campaign-curve.csv and campaign-curve.svg (a curve per strategy).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/content_tool/campaign_report.h"

struct CurveRun {
  std::string strategy;
  std::uint32_t seed = 0;
  CampaignResult result;
};

// One strategy on one level over all its runs. A run that stopped before the level counts as one
// that did not win it at the first fight.
struct CurveLevel {
  int runs = 0;
  int reached = 0;
  int firstTryWins = 0;
  int wonWithinGoal = 0;
  int maxAttempts = 0;
  double attemptsSum = 0;  // over the runs that won it
  int won = 0;
  double coinRatioSum = 0;  // coins at the first set-up over the next buy-max price
  double FirstTryRate() const { return runs ? static_cast<double>(firstTryWins) / runs : 0; }
  double MeanAttempts() const { return won ? attemptsSum / won : 0; }
  double MeanCoinRatio() const { return reached ? coinRatioSum / reached : 0; }
};

class CampaignCurve {
 public:
  static constexpr const char* CSV_FILE = "campaign-curve.csv";
  static constexpr const char* SVG_FILE = "campaign-curve.svg";
  // The layouts make every fifth level from the tenth on a harder one.
  static constexpr int FIRST_HARD = 10;
  static constexpr int HARD_EVERY = 5;
  static bool Hard(int level) { return level >= FIRST_HARD && level % HARD_EVERY == 0; }
  static constexpr double HARD_FIRST_TRY_LIMIT = 0.8;

  CampaignCurve(std::vector<std::string> strategies, int levels, std::vector<CurveRun> runs);

  const CurveLevel& At(std::size_t strategy, int level) const;
  // Levels won at the first fight, summed over the strategy's runs.
  int FirstTryWins(std::size_t strategy) const;
  // Where the curve misses the campaign's goals (the greedy player never meets a wall, and
  // fails some hard levels at first; a worse player wins fewer levels at first); empty when met.
  std::vector<std::string> GoalMisses() const;

  void WriteTable(std::ostream& out) const;
  void WriteCsv(std::ostream& out) const;
  void WriteSvg(std::ostream& out) const;
  bool WriteFiles(const std::filesystem::path& folder, std::string& error) const;

 private:
  std::vector<std::string> strategies_;
  int levels_;
  std::vector<CurveRun> runs_;
  std::vector<std::vector<CurveLevel>> table_;  // [strategy][level - 1]
};
