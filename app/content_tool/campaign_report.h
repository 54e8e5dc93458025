// What a campaign run found, level by level and fight by fight, and its three written forms: the
// table on stdout, campaign.csv (one row per fight) and campaign.svg (attempts and coins per
// level).
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct CampaignFight {
  int attempt = 0;
  bool won = false;
  // Fixed ticks from the fight button to the end of the level, and the same in simulated seconds.
  std::uint64_t ticks = 0;
  double seconds = 0;
  int playerLeft = 0;
  int enemyLeft = 0;
  // The balance when the level was set up, and once its end-of-level popup was closed.
  std::int64_t coinsBefore = 0;
  std::int64_t coinsAfter = 0;
  // Worth in level-0 units (a level-L unit counts 2^L) of the army sent into the fight, and of
  // the level's enemies.
  std::int64_t armyWorth = 0;
  std::int64_t enemyWorth = 0;
  int armyUnits = 0;
  int enemyUnits = 0;
  // The player's moves before the fight: presses of a buy button and of a buy-max button, merges,
  // and drags that only moved a hero.
  int buys = 0;
  int buyMaxes = 0;
  int merges = 0;
  int moves = 0;
  // The price of the buy-max offer that would raise the army (one level above its strongest hero
  // of the kind, the cheaper kind's) when the level was set up: the coins before over it tell
  // whether the coins still buy anything that counts.
  std::int64_t buyMaxPrice = 0;
};

struct CampaignLevel {
  int level = 0;  // 1-based, as the HUD shows it
  bool won = false;
  std::vector<CampaignFight> fights;

  int Attempts() const { return static_cast<int>(fights.size()); }
};

struct CampaignResult {
  std::vector<CampaignLevel> levels;
  int levelsAsked = 0;
  int maxAttempts = 0;
  std::uint32_t seed = 0;
  std::string strategy = "greedy";
  // Why the run stopped early, or empty when it played every level asked for.
  std::string stopReason;
  double wallSeconds = 0;
  std::uint64_t frames = 0;

  // The first level not won within the allowed attempts, or 0 when every level played was won.
  int FirstUnbeaten() const;
  bool AllWon() const { return stopReason.empty() && FirstUnbeaten() == 0; }
};

class CampaignReport {
 public:
  CampaignReport() = delete;

  static constexpr const char* CSV_FILE = "campaign.csv";
  static constexpr const char* SVG_FILE = "campaign.svg";
  static constexpr int GOAL_ATTEMPTS = 3;

  // Where the levels played miss the content goal: every level won within GOAL_ATTEMPTS, level 1
  // at the first, and none a wall (more than twice the attempts of the level before). Empty when
  // the goal is met.
  static std::vector<std::string> GoalMisses(const CampaignResult& result);

  static void WriteTable(const CampaignResult& result, std::ostream& out);
  static void WriteCsv(const CampaignResult& result, std::ostream& out);
  static void WriteSvg(const CampaignResult& result, std::ostream& out);
  // Reads campaign.csv back (a run played in another process); false when it is not one.
  static bool ReadCsv(std::istream& in, CampaignResult& result);
  // Both files into the folder; false with the reason when one cannot be written.
  static bool WriteFiles(const CampaignResult& result, const std::filesystem::path& folder,
                         std::string& error);
};
