/*
 * Sums many campaign runs into one record per strategy and level, then judges the sums and writes
 * them as a text table, a CSV and an SVG chart. The constructor does the summing once; the other
 * methods are const and work from its result, so the outputs agree with each other. GoalMisses
 * words what the curve fails to reach, and both the table and the chart show its verdict.
 * WriteFiles sends the CSV and the chart to a folder and stops at the first one that cannot be
 * written.
 */
#include "app/content_tool/campaign_curve.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace {

constexpr const char* COLOURS[] = {"#1f5fbf", "#d08000", "#c84040", "#5aa55a"};
// Margins around the plot and the plot's height, in SVG units; the plot's width follows from the
// number of levels. The top margin holds three lines of text, the right one the labels of the
// fights axis.
constexpr double LEFT = 70, RIGHT = 70, TOP = 90, BOTTOM = 60, HEIGHT = 320;

// Wraps round: a fifth strategy gets the first colour again.
const char* Colour(std::size_t i) {
  return COLOURS[i % std::size(COLOURS)];
}

}  // namespace

CampaignCurve::CampaignCurve(std::vector<std::string> strategies, int levels,
                             std::vector<CurveRun> runs)
    : strategies_(std::move(strategies)), levels_(levels), runs_(std::move(runs)) {
  // Every strategy gets a record for every level up front, so At also answers for levels that no
  // run reached.
  table_.assign(strategies_.size(), std::vector<CurveLevel>(static_cast<std::size_t>(levels_)));
  for (const CurveRun& run : runs_) {
    const auto s = static_cast<std::size_t>(
        std::find(strategies_.begin(), strategies_.end(), run.strategy) - strategies_.begin());
    // The search gives the list's size for a name that is not in it; such a run is left out of the
    // sums.
    if (s >= strategies_.size()) continue;
    // Counted on every level before looking at what was played: a run that stopped at level 12 of
    // 50 still lowers the first-try rate of levels 13 to 50.
    for (CurveLevel& level : table_[s]) ++level.runs;
    for (const CampaignLevel& played : run.result.levels) {
      // A level outside the table would index past its row, and a level without fights has no
      // first fight to read.
      if (played.level < 1 || played.level > levels_ || played.fights.empty()) continue;
      CurveLevel& level = table_[s][static_cast<std::size_t>(played.level - 1)];
      ++level.reached;
      const CampaignFight& first = played.fights.front();
      if (first.won) ++level.firstTryWins;
      if (played.won) {
        ++level.won;
        // Only won levels enter the mean, while the maximum below takes lost ones too: wins in 2
        // and 4 fights and a loss after 10 give a mean of 3 and a maximum of 10.
        level.attemptsSum += played.Attempts();
        if (played.Attempts() <= CampaignReport::GOAL_ATTEMPTS) ++level.wonWithinGoal;
      }
      level.maxAttempts = std::max(level.maxAttempts, played.Attempts());
      // Without a price there is nothing to divide by; the run still counts in reached, the
      // divisor of the mean.
      if (first.buyMaxPrice > 0) {
        level.coinRatioSum +=
            static_cast<double>(first.coinsBefore) / static_cast<double>(first.buyMaxPrice);
      }
    }
  }
}

// Levels count from 1, the table from 0. A strategy or level out of range throws
// std::out_of_range; level 0 does too, as -1 becomes a huge index.
const CurveLevel& CampaignCurve::At(std::size_t strategy, int level) const {
  return table_.at(strategy).at(static_cast<std::size_t>(level - 1));
}

int CampaignCurve::FirstTryWins(std::size_t strategy) const {
  int wins = 0;
  for (const CurveLevel& level : table_.at(strategy)) wins += level.firstTryWins;
  return wins;
}

std::vector<std::string> CampaignCurve::GoalMisses() const {
  std::vector<std::string> misses;
  const auto greedy = static_cast<std::size_t>(
      std::find(strategies_.begin(), strategies_.end(), "greedy") - strategies_.begin());
  // These goals are about the greedy player alone and are skipped when it was not among the
  // strategies played.
  if (greedy < strategies_.size()) {
    int hardRuns = 0, hardFirst = 0;
    for (int l = 1; l <= levels_; ++l) {
      const CurveLevel& level = At(greedy, l);
      // Every run has to win within the goal, so a single run that lost the level, or never
      // reached it, is a miss.
      if (level.wonWithinGoal < level.runs) {
        misses.push_back(fmt::format("greedy won level {} within {} fights in {} of {} runs", l,
                                     CampaignReport::GOAL_ATTEMPTS, level.wonWithinGoal,
                                     level.runs));
      }
      if (Hard(l)) {
        hardRuns += level.runs;
        hardFirst += level.firstTryWins;
      }
    }
    // Judged over all hard levels together, not one by one: 20 levels have three hard ones (10,
    // 15, 20), so 5 runs make 15 first fights; 12 wins still pass and 13 miss.
    if (hardRuns > 0 && hardFirst > HARD_FIRST_TRY_LIMIT * hardRuns) {
      misses.push_back(fmt::format("greedy won {:.0f} % of the hard levels at the first fight",
                                   100.0 * hardFirst / hardRuns));
    }
  }
  // Each strategy in the order given should win fewer levels at first than the one before it.
  for (std::size_t s = 1; s < strategies_.size(); ++s) {
    // A tie is a miss too. The totals are sums over runs, so they compare fairly only when each
    // strategy has the same number of runs.
    if (FirstTryWins(s) >= FirstTryWins(s - 1)) {
      misses.push_back(fmt::format("{} won {} levels at the first fight, {} {}", strategies_[s],
                                   FirstTryWins(s), strategies_[s - 1], FirstTryWins(s - 1)));
    }
  }
  return misses;
}

void CampaignCurve::WriteTable(std::ostream& out) const {
  fmt::print(out, "{:>5}  {:<4}", "level", "hard");
  for (const std::string& s : strategies_) fmt::print(out, "  {:>22}", s + " first/attempts/max");
  fmt::print(out, "  {:>11}\n", "coins/price");
  for (int l = 1; l <= levels_; ++l) {
    fmt::print(out, "{:>5}  {:<4}", l, Hard(l) ? "yes" : "");
    for (std::size_t s = 0; s < strategies_.size(); ++s) {
      const CurveLevel& level = At(s, l);
      fmt::print(out, "  {:>22}",
                 fmt::format("{:.0f} % / {:.2f} / {}", 100 * level.FirstTryRate(),
                             level.MeanAttempts(), level.maxAttempts));
    }
    // The coin ratio is the first strategy's alone.
    fmt::print(out, "  {:>11.2f}\n", strategies_.empty() ? 0.0 : At(0, l).MeanCoinRatio());
  }
  // Takes the runs as spread evenly: 15 runs of 3 strategies are 5 each, and over 50 levels that
  // makes 250 levels played per strategy.
  const std::size_t runsPer = strategies_.empty() ? 0 : runs_.size() / strategies_.size();
  for (std::size_t s = 0; s < strategies_.size(); ++s) {
    fmt::print(out, "{}: {} of {} levels won at the first fight over {} runs\n", strategies_[s],
               FirstTryWins(s), levels_ * static_cast<int>(runsPer), runsPer);
  }
  const std::vector<std::string> misses = GoalMisses();
  std::string verdict;
  for (const std::string& miss : misses) verdict += (verdict.empty() ? "" : "; ") + miss;
  fmt::print(out, "curve goal: {}\n", misses.empty() ? "met" : "missed: " + verdict);
}

void CampaignCurve::WriteCsv(std::ostream& out) const {
  // The header and the row format below must keep the same twelve columns in the same order. Rates
  // are fractions here, not the percentages of the table.
  out << "strategy,level,hard,runs,reached,first_try_wins,first_try_rate,won,won_within_goal,"
         "mean_attempts,max_attempts,coins_over_next_buy_max_price\n";
  for (std::size_t s = 0; s < strategies_.size(); ++s) {
    for (int l = 1; l <= levels_; ++l) {
      const CurveLevel& level = At(s, l);
      fmt::print(out, "{},{},{},{},{},{},{:.3f},{},{},{:.3f},{},{:.3f}\n", strategies_[s], l,
                 Hard(l) ? 1 : 0, level.runs, level.reached, level.firstTryWins,
                 level.FirstTryRate(), level.won, level.wonWithinGoal, level.MeanAttempts(),
                 level.maxAttempts, level.MeanCoinRatio());
    }
  }
}

void CampaignCurve::WriteSvg(std::ostream& out) const {
  // 8 units per level, but at least 600 in all: 50 levels get slots 12 wide, 100 levels slots 8
  // wide.
  const double plotWidth = std::max(600.0, 8.0 * levels_);
  const double slot = plotWidth / std::max(1, levels_);
  // The fights axis reaches at least the goal, and further when some level took more fights.
  int attemptScale = CampaignReport::GOAL_ATTEMPTS;
  for (std::size_t s = 0; s < strategies_.size(); ++s) {
    for (int l = 1; l <= levels_; ++l) attemptScale = std::max(attemptScale, At(s, l).maxAttempts);
  }
  // The middle of the level's slot: with slots 12 wide, level 1 lies at 70 + 6 = 76.
  auto x = [&](int level) { return LEFT + slot * (level - 0.5); };
  // SVG's y grows downwards, so the rate is turned over: 1 lies at 90, 0.5 at 250 and 0 at 410.
  auto rateY = [&](double rate) { return TOP + HEIGHT * (1 - rate); };
  auto attemptY = [&](double a) { return TOP + HEIGHT * (1 - a / attemptScale); };
  const double width = LEFT + plotWidth + RIGHT, height = TOP + HEIGHT + BOTTOM;
  fmt::print(out,
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
             "viewBox=\"0 0 {0:.0f} {1:.0f}\" font-family=\"sans-serif\" font-size=\"12\">\n",
             width, height);
  fmt::print(out, "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  const std::size_t runsPer = strategies_.empty() ? 0 : runs_.size() / strategies_.size();
  fmt::print(out,
             "<text x=\"{}\" y=\"28\" font-size=\"16\" font-weight=\"bold\">Campaign curve: {} "
             "level(s), {} seed(s) per strategy</text>\n",
             LEFT, levels_, runsPer);
  std::string legend;
  for (std::size_t s = 0; s < strategies_.size(); ++s) {
    legend += fmt::format("<tspan fill=\"{}\">&#9472; {}</tspan> ", Colour(s), strategies_[s]);
  }
  fmt::print(out,
             "<text x=\"{}\" y=\"48\">{}solid: won at the first fight (left, %); dashed: mean "
             "fights to win (right); grey bands: hard levels</text>\n",
             LEFT, legend);
  const std::vector<std::string> misses = GoalMisses();
  // One line has room for the first miss only; WriteTable lists them all.
  fmt::print(
      out, "<text x=\"{}\" y=\"68\" fill=\"{}\">{}</text>\n", LEFT,
      misses.empty() ? "#2d7a2d" : "#c84040",
      misses.empty() ? "curve goal met" : fmt::format("curve goal missed: {}", misses.front()));
  // SVG paints in document order: the plot's background first, then the bands, the grid and last
  // the curves, so that nothing hides them.
  fmt::print(
      out,
      "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#888\"/>\n",
      LEFT, TOP, plotWidth, HEIGHT);
  // These steps meet the same levels as Hard only while FIRST_HARD is a multiple of HARD_EVERY.
  for (int l = FIRST_HARD; l <= levels_; l += HARD_EVERY) {
    fmt::print(out,
               "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"#e8e8e8\"/>\n",
               LEFT + slot * (l - 1), TOP, slot, HEIGHT);
  }
  for (int p = 0; p <= 100; p += 20) {
    const double y = rateY(p / 100.0);
    fmt::print(out, "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#ddd\"/>\n",
               LEFT, y, LEFT + plotWidth, y);
    fmt::print(out, "<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{} %</text>\n", LEFT - 8,
               y + 4, p);
  }
  for (int a = 0; a <= attemptScale; ++a) {
    fmt::print(out, "<text x=\"{}\" y=\"{:.1f}\">{}</text>\n", LEFT + plotWidth + 8,
               attemptY(a) + 4, a);
  }
  // Above 30 levels only level 1 and every tenth are labelled, so the numbers do not run into each
  // other.
  const int step = levels_ > 30 ? 10 : 1;
  for (int l = 1; l <= levels_; ++l) {
    if (l % step != 0 && l != 1) continue;
    fmt::print(out, "<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x(l),
               TOP + HEIGHT + 18, l);
  }
  fmt::print(out, "<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">level</text>\n",
             LEFT + plotWidth / 2, TOP + HEIGHT + 40);
  for (std::size_t s = 0; s < strategies_.size(); ++s) {
    std::string rates, attempts;
    for (int l = 1; l <= levels_; ++l) {
      const CurveLevel& level = At(s, l);
      rates += fmt::format("{:.1f},{:.1f} ", x(l), rateY(level.FirstTryRate()));
      // A level nobody won has no mean, and its 0 would pull the dashed line to the bottom; it is
      // left out and the line joins its neighbours.
      if (level.won)
        attempts += fmt::format("{:.1f},{:.1f} ", x(l), attemptY(level.MeanAttempts()));
    }
    fmt::print(out,
               "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.5\" points=\"{}\">"
               "<title>{}: won at the first fight</title></polyline>\n",
               Colour(s), rates, strategies_[s]);
    fmt::print(out,
               "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1\" stroke-dasharray=\"4 3\" "
               "points=\"{}\"><title>{}: mean fights to win</title></polyline>\n",
               Colour(s), attempts, strategies_[s]);
  }
  out << "</svg>\n";
}

bool CampaignCurve::WriteFiles(const std::filesystem::path& folder, std::string& error) const {
  // Each file name is paired with the method that writes it.
  const std::pair<const char*, void (CampaignCurve::*)(std::ostream&) const> files[] = {
      {CSV_FILE, &CampaignCurve::WriteCsv}, {SVG_FILE, &CampaignCurve::WriteSvg}};
  for (const auto& [name, write] : files) {
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) (this->*write)(out);
    // Buffered text may reach the disk only here, so the check comes after the flush. It also
    // catches a file that did not open, whose stream is already in a failed state.
    out.flush();
    if (!out) {
      error = fmt::format("cannot write {}", path.string());
      // A file written before the failing one stays in the folder.
      return false;
    }
  }
  return true;
}
