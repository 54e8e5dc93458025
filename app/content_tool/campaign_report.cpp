/*
 * Turns the record of a played campaign into a text table, a CSV file and an SVG chart, and reads
 * the CSV back into a result. The writers walk the same structure: levels in order, each with its
 * list of fights. GoalMisses judges the run once for both the table and the chart, so the two give
 * the same verdict. For the chart, WriteSvg has FrameFor fix the scales from the whole result and
 * hands that one frame to WriteAxes and then WriteData, which is what keeps marks, bars and the
 * coin line aligned. WriteFiles saves the CSV and the chart, while the table goes only to the
 * stream its caller passes.
 */
#include "app/content_tool/campaign_report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "engine/platform/file_writer.h"

namespace {

constexpr int GOAL_ATTEMPTS = CampaignReport::GOAL_ATTEMPTS;

// Calls field on each fight and puts a slash between the results, so three fights share one table
// cell, as in "812/790/655".
std::string Join(const std::vector<CampaignFight>& fights, auto field) {
  std::string text;
  for (const CampaignFight& f : fights) {
    if (!text.empty()) text += "/";
    text += field(f);
  }
  return text;
}

// Digits in groups of three, so six- and seven-figure balances read at a glance.
std::string Grouped(std::int64_t value) {
  // The sign is kept out of the digits, so that it does not count as a place when they are
  // grouped.
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the number of digits still to come is a multiple of three: 1234567
    // has six left at i = 1 and three at i = 4, giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// Makes free text fit for SVG content. Each input character is looked at once, so the ampersands
// of the entities written here are not escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The chart's frame: the plot area inside the margins, with the two vertical scales.
struct ChartFrame {
  // HEIGHT is the plot area alone; with the margins the picture is 80 + 320 + 60 = 460 high. TOP
  // has to hold the text lines WriteSvg puts at y 28, 46 and 66, and RIGHT the coin marks with
  // their axis title.
  static constexpr double LEFT = 70, RIGHT = 90, TOP = 80, BOTTOM = 60, HEIGHT = 320;
  double plotWidth = 0;
  int levels = 0;
  int attemptScale = 0;
  // Bounds of the coin scale as powers of ten, not coins. They must differ, because CoinY divides
  // by their distance.
  double coinLogMin = 0, coinLogMax = 1;

  double Width() const { return LEFT + plotWidth + RIGHT; }
  double Height() const { return TOP + HEIGHT + BOTTOM; }
  // The lower bound of 1 avoids a division by zero when the result holds no levels.
  double Slot() const { return plotWidth / std::max(1, levels); }
  double SlotX(int index) const { return LEFT + Slot() * index; }
  // SVG's y grows downwards, hence the 1 minus. On a scale of 4, no attempts gives 400, the bottom
  // edge, and one attempt gives 80 + 320 * 0.75 = 320.
  double AttemptY(double attempts) const { return TOP + HEIGHT * (1 - attempts / attemptScale); }
  double CoinY(std::int64_t coins) const {
    // A balance of zero has no logarithm, so anything below 1 is drawn as 1 coin. With bounds 2
    // and 4, 1000 coins gives v = 3 and lands halfway up, at 240.
    const double v = std::log10(std::max<std::int64_t>(coins, 1));
    return TOP + HEIGHT * (1 - (v - coinLogMin) / (coinLogMax - coinLogMin));
  }
};

ChartFrame FrameFor(const CampaignResult& result) {
  ChartFrame frame;
  frame.levels = static_cast<int>(result.levels.size());
  // Each level gets at least 16 units of width; the 600 minimum stops mattering from 38 levels on
  // (608).
  frame.plotWidth = std::max(600.0, 16.0 * frame.levels);
  // The real attempt counts are taken in as well as the allowed maximum, since ReadCsv does not
  // fill maxAttempts and a bar must not rise out of the plot.
  int most = std::max(result.maxAttempts, GOAL_ATTEMPTS);
  for (const CampaignLevel& level : result.levels) most = std::max(most, level.Attempts());
  frame.attemptScale = most;
  std::int64_t low = 0, high = 1;
  bool any = false;
  for (const CampaignLevel& level : result.levels) {
    for (const CampaignFight& f : level.fights) {
      for (std::int64_t c : {f.coinsBefore, f.coinsAfter}) {
        // The first balance replaces the starting values. Without the flag, low would stay at 0
        // and drag the scale down to 1 coin for every run.
        low = any ? std::min(low, c) : c;
        high = any ? std::max(high, c) : c;
        any = true;
      }
    }
  }
  // Whole decades, so the scale's marks are round numbers.
  frame.coinLogMin = std::floor(std::log10(std::max<std::int64_t>(low, 1)));
  // Balances from 350 to 42 000 give bounds 2 and 5, an axis from 100 to 100 000. If all balances
  // are exactly 100, floor and ceil both give 2, and the added 1 keeps the range from being empty.
  frame.coinLogMax =
      std::max(frame.coinLogMin + 1, std::ceil(std::log10(std::max<std::int64_t>(high, 10))));
  return frame;
}

// Must run before WriteData: SVG paints in document order, so the background and grid would
// otherwise cover the bars and the coin line.
void WriteAxes(const CampaignResult& result, const ChartFrame& f, std::ostream& out) {
  const double bottom = ChartFrame::TOP + ChartFrame::HEIGHT;
  fmt::print(
      out,
      "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#888\"/>\n",
      ChartFrame::LEFT, ChartFrame::TOP, f.plotWidth, ChartFrame::HEIGHT);
  for (int a = 0; a <= f.attemptScale; ++a) {
    const double y = f.AttemptY(a);
    fmt::print(out, "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#e4e4e4\"/>\n",
               ChartFrame::LEFT, y, ChartFrame::LEFT + f.plotWidth, y);
    fmt::print(out, "<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n",
               ChartFrame::LEFT - 8, y + 4, a);
  }
  const double goal = f.AttemptY(GOAL_ATTEMPTS);
  fmt::print(out,
             "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#d08000\" "
             "stroke-dasharray=\"6 4\"/>\n",
             ChartFrame::LEFT, goal, ChartFrame::LEFT + f.plotWidth, goal);
  fmt::print(out, "<text x=\"{}\" y=\"{:.1f}\" fill=\"#d08000\">goal: {} attempts</text>\n",
             ChartFrame::LEFT + 6, goal - 5, GOAL_ATTEMPTS);
  // A short run spans a decade or two: marks at 2 and 5 of each keep the scale readable there.
  const bool fine = f.coinLogMax - f.coinLogMin <= 2;
  for (int d = static_cast<int>(f.coinLogMin); d <= static_cast<int>(f.coinLogMax); ++d) {
    for (int mantissa : {1, 2, 5}) {
      // The 2 and 5 marks of the top decade would lie above the plot. Bounds 2 and 4 therefore
      // give 100, 200, 500, 1000, 2000, 5000 and 10 000.
      if (mantissa > 1 && (!fine || d == static_cast<int>(f.coinLogMax))) continue;
      // Rounded rather than cut off, because pow may return a value just under the whole number
      // and the label would then be one coin short.
      const auto coins = static_cast<std::int64_t>(std::llround(mantissa * std::pow(10.0, d)));
      fmt::print(out, "<text x=\"{}\" y=\"{:.1f}\" fill=\"#1f5fbf\">{}</text>\n",
                 ChartFrame::LEFT + f.plotWidth + 8, f.CoinY(coins) + 4, Grouped(coins));
    }
  }
  // Beyond 30 levels only level 1 and the multiples of five are labelled, so the numbers do not
  // run together. The test uses the level's number, not its place in the list.
  const int step = result.levels.size() > 30 ? 5 : 1;
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const int number = result.levels[i].level;
    if (number % step != 0 && number != 1) continue;
    fmt::print(out, "<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
               f.SlotX(static_cast<int>(i)) + f.Slot() / 2, bottom + 18, number);
  }
  fmt::print(out, "<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">level</text>\n",
             ChartFrame::LEFT + f.plotWidth / 2, bottom + 40);
  fmt::print(out,
             "<text transform=\"translate(24 {:.1f}) rotate(-90)\" text-anchor=\"middle\">"
             "attempts</text>\n",
             ChartFrame::TOP + ChartFrame::HEIGHT / 2);
  fmt::print(out,
             "<text transform=\"translate({:.1f} {:.1f}) rotate(90)\" text-anchor=\"middle\" "
             "fill=\"#1f5fbf\">coins at the level's start (log scale)</text>\n",
             f.Width() - 14, ChartFrame::TOP + ChartFrame::HEIGHT / 2);
}

void WriteData(const CampaignResult& result, const ChartFrame& f, std::ostream& out) {
  std::string points;
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const CampaignLevel& level = result.levels[i];
    // Lost fights stacked under the won one, so a retried level shows what it cost.
    const double x = f.SlotX(static_cast<int>(i)) + f.Slot() * 0.15;
    // Counts on a won level having exactly one won fight, its last. Won in three attempts gives
    // lost = 2 and the bars 0 to 2 and 2 to 3; three losses give 0 to 3 and an empty second bar,
    // which is skipped.
    const int lost = level.Attempts() - (level.won ? 1 : 0);
    const std::string title = fmt::format("level {}: {} in {} attempt(s)", level.level,
                                          level.won ? "won" : "lost", level.Attempts());
    const std::pair<int, int> bars[] = {{0, lost}, {lost, level.Attempts()}};
    for (const auto& [from, to] : bars) {
      if (to <= from) continue;
      const double top = f.AttemptY(to), base = f.AttemptY(from);
      fmt::print(out,
                 "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                 "fill=\"{}\"><title>{}</title></rect>\n",
                 x, top, f.Slot() * 0.7, base - top, from == 0 && lost > 0 ? "#c84040" : "#5aa55a",
                 title);
    }
    // A level without fights has no opening balance, so the coin line passes it by and joins its
    // neighbours directly.
    if (level.fights.empty()) continue;
    const double cx = f.SlotX(static_cast<int>(i)) + f.Slot() / 2;
    points += fmt::format("{:.1f},{:.1f} ", cx, f.CoinY(level.fights.front().coinsBefore));
  }
  fmt::print(out, "<polyline points=\"{}\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>\n",
             points);
}

}  // namespace

// Returns 0 when no listed level is unbeaten, also for an empty list; WriteSvg uses that 0 as
// "none".
int CampaignResult::FirstUnbeaten() const {
  for (const CampaignLevel& level : levels) {
    if (!level.won) return level.level;
  }
  return 0;
}

// An empty list means the goal is met. The checks are independent apart from the first pair, so
// one level can add several entries: level 1 lost after two fights is reported both as not won and
// as not won at the first attempt.
std::vector<std::string> CampaignReport::GoalMisses(const CampaignResult& result) {
  std::vector<std::string> misses;
  if (!result.stopReason.empty()) misses.push_back("the run stopped early: " + result.stopReason);
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const CampaignLevel& level = result.levels[i];
    if (!level.won) {
      misses.push_back(fmt::format("level {} not won", level.level));
    } else if (level.Attempts() > GOAL_ATTEMPTS) {
      misses.push_back(fmt::format("level {} took {} attempts", level.level, level.Attempts()));
    }
    if (level.level == 1 && level.Attempts() > 1) {
      misses.push_back("level 1 not won at the first attempt");
    }
    // A wall is more than double the attempts of the entry before: 3 after 1 counts, 2 after 1
    // does not. The first entry has nothing to be compared with.
    if (i > 0 && level.Attempts() > 2 * result.levels[i - 1].Attempts()) {
      misses.push_back(fmt::format("level {} is a wall: {} attempts after {}", level.level,
                                   level.Attempts(), result.levels[i - 1].Attempts()));
    }
  }
  return misses;
}

void CampaignReport::WriteTable(const CampaignResult& result, std::ostream& out) {
  // The column widths here and in the row format below must be changed together, or the headings
  // drift from their values.
  fmt::print(out, "{:>5}  {:<4}  {:>8}  {:<23}  {:<17}  {:<11}  {:>12}  {:>12}  {:>11}\n", "level",
             "won", "attempts", "fight ticks", "fight seconds", "units left", "coins before",
             "coins after", "army/enemy");
  for (const CampaignLevel& level : result.levels) {
    // Needs at least one fight in each level, as front and back are undefined on an empty vector.
    // Units left, final coins and army worth come from the last fight, the opening coins from the
    // first.
    const CampaignFight& last = level.fights.back();
    fmt::print(
        out, "{:>5}  {:<4}  {:>8}  {:<23}  {:<17}  {:<11}  {:>12}  {:>12}  {:>11}\n", level.level,
        level.won ? "yes" : "no", level.Attempts(),
        Join(level.fights, [](const CampaignFight& f) { return std::to_string(f.ticks); }),
        Join(level.fights, [](const CampaignFight& f) { return fmt::format("{:.2f}", f.seconds); }),
        fmt::format("{} : {}", last.playerLeft, last.enemyLeft),
        Grouped(level.fights.front().coinsBefore), Grouped(last.coinsAfter),
        fmt::format("{}/{}", last.armyWorth, last.enemyWorth));
  }
  const std::vector<std::string> misses = GoalMisses(result);
  std::string verdict;
  for (const std::string& miss : misses) verdict += (verdict.empty() ? "" : "; ") + miss;
  fmt::print(out,
             "content goal (every level within {} attempts, level 1 at the first, no wall): {}\n",
             GOAL_ATTEMPTS, misses.empty() ? "met" : "missed: " + verdict);
}

// Writes one row per fight. ReadCsv relies on this column order, on the count of 18 and on how the
// heading starts, so all three change together. Seconds are rounded to two decimals, and the
// strategy, seed, attempt limit and stop reason are not stored.
void CampaignReport::WriteCsv(const CampaignResult& result, std::ostream& out) {
  out << "level,attempt,won,fixed_ticks,seconds,player_units_left,enemy_units_left,coins_before,"
         "coins_after,army_units,army_worth,enemy_units,enemy_worth,buys,buy_max,merges,moves,"
         "next_buy_max_price\n";
  for (const CampaignLevel& level : result.levels) {
    for (const CampaignFight& f : level.fights) {
      fmt::print(out, "{},{},{},{},{:.2f},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", level.level,
                 f.attempt, f.won ? 1 : 0, f.ticks, f.seconds, f.playerLeft, f.enemyLeft,
                 f.coinsBefore, f.coinsAfter, f.armyUnits, f.armyWorth, f.enemyUnits, f.enemyWorth,
                 f.buys, f.buyMaxes, f.merges, f.moves, f.buyMaxPrice);
    }
  }
}

void CampaignReport::WriteSvg(const CampaignResult& result, std::ostream& out) {
  const ChartFrame frame = FrameFor(result);
  fmt::print(out,
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
             "viewBox=\"0 0 {0:.0f} {1:.0f}\" font-family=\"sans-serif\" font-size=\"12\">\n",
             frame.Width(), frame.Height());
  fmt::print(out, "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  const int unbeaten = result.FirstUnbeaten();
  // The stop reason is shown only if AllWon is false although no listed level is unbeaten; a lost
  // level takes precedence over it.
  const std::string verdict =
      result.AllWon() ? "every level won"
      : unbeaten      ? fmt::format("level {} not won in {} attempts", unbeaten, result.maxAttempts)
                      : result.stopReason;
  fmt::print(out, "<text x=\"{}\" y=\"28\" font-size=\"16\" font-weight=\"bold\">{}</text>\n",
             ChartFrame::LEFT,
             Escape(fmt::format("Campaign ({}): {} level(s), seed {}, at most {} attempts: {}",
                                result.strategy, result.levels.size(), result.seed,
                                result.maxAttempts, verdict)));
  fmt::print(out,
             "<text x=\"{}\" y=\"46\"><tspan fill=\"#5aa55a\">&#9632; fight won</tspan> "
             "<tspan fill=\"#c84040\">&#9632; fights lost</tspan> "
             "<tspan fill=\"#1f5fbf\">&#9472; coins at the level&#8217;s start</tspan></text>\n",
             ChartFrame::LEFT);
  const std::vector<std::string> misses = GoalMisses(result);
  std::string goal = misses.empty() ? "content goal met" : "content goal missed:";
  for (std::size_t i = 0; i < misses.size(); ++i) goal += (i ? "; " : " ") + misses[i];
  fmt::print(out, "<text x=\"{}\" y=\"{}\" fill=\"{}\">{}</text>\n", ChartFrame::LEFT, 66,
             misses.empty() ? "#2d7a2d" : "#c84040", Escape(goal));
  WriteAxes(result, frame, out);
  WriteData(result, frame, out);
  out << "</svg>\n";
}

// Appends to result.levels and sets no other field, so the caller passes a result without levels
// and fills in the rest. On false, the rows before the bad one have already been added.
bool CampaignReport::ReadCsv(std::istream& in, CampaignResult& result) {
  std::string line;
  if (!std::getline(in, line) || !line.starts_with("level,attempt,won,")) return false;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
    // A blank line yields no cells and is refused too. So is a row whose last column is empty,
    // because getline returns no cell after a final comma.
    if (cells.size() != 18) return false;
    CampaignFight f;
    int level = 0;
    // The std::sto functions throw on text that is no number or is out of range; either one
    // rejects the whole file.
    try {
      level = std::stoi(cells[0]);
      f.attempt = std::stoi(cells[1]);
      f.won = cells[2] == "1";
      f.ticks = std::stoull(cells[3]);
      f.seconds = std::stod(cells[4]);
      f.playerLeft = std::stoi(cells[5]);
      f.enemyLeft = std::stoi(cells[6]);
      f.coinsBefore = std::stoll(cells[7]);
      f.coinsAfter = std::stoll(cells[8]);
      f.armyUnits = std::stoi(cells[9]);
      f.armyWorth = std::stoll(cells[10]);
      f.enemyUnits = std::stoi(cells[11]);
      f.enemyWorth = std::stoll(cells[12]);
      f.buys = std::stoi(cells[13]);
      f.buyMaxes = std::stoi(cells[14]);
      f.merges = std::stoi(cells[15]);
      f.moves = std::stoi(cells[16]);
      f.buyMaxPrice = std::stoll(cells[17]);
    } catch (const std::exception&) {
      return false;
    }
    // A new level starts whenever the number differs from the row before, so the rows of one level
    // must stand together.
    if (result.levels.empty() || result.levels.back().level != level) {
      result.levels.push_back({level, false, {}});
    }
    result.levels.back().fights.push_back(f);
    // The latest row decides, which needs the attempts in order: rows with won 0, 0, 1 end as a
    // level won in three attempts.
    result.levels.back().won = f.won;
  }
  return true;
}

bool CampaignReport::WriteFiles(const CampaignResult& result, const std::filesystem::path& folder,
                                std::string& error) {
  // Both writers share one signature, so another file needs only a new entry here.
  const std::pair<const char*, void (*)(const CampaignResult&, std::ostream&)> files[] = {
      {CSV_FILE, &WriteCsv}, {SVG_FILE, &WriteSvg}};
  for (const auto& [name, write] : files) {
    const std::filesystem::path path = folder / name;
    // The whole text is built in memory first, so the file writer receives it in a single call.
    std::ostringstream out;
    write(result, out);
    error = engine::FileWriter::Write(path, out.str());
    // An empty error means success. The first failure ends the loop with its text left in error,
    // and a CSV written before a failing chart stays on disk.
    if (!error.empty()) return false;
  }
  return true;
}
