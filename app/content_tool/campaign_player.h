// A player who never watches a video, playing the real game headless: the whole game scene in its
// own world and data folder, frames on a virtual clock, and every move made as a finger would make
// it, by pointer input on the HUD's buttons and drags between the board's cells.
//
// Three players, level after level. `greedy` buys while the coins allow (the buy-max button
// whenever one is shown, the higher offer first; otherwise the cheaper of the affordable buy
// buttons, melee on a tie), merges every equal pair, keeps melee heroes on the front rows and
// ranged heroes behind them, then fights. `casual` presses the cheaper affordable buy button while
// it can, merges only equal heroes on touching cells, and leaves every hero where the shop put
// it. `careless` buys as `casual`, drops each new hero on a random free cell (its own seeded
// generator), and merges equal pairs only up to level 3. During the tutorial each does what the
// hand shows. A lost level is retried up to the allowed number of attempts. Popups are closed the
// way that pays no video: the end-of-level popup through "no thanks", the new-unit popup through
// its close button.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/content_tool/campaign_report.h"
#include "board/monster_type.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

class Monster;

// The game did not reach a state a player could go on from (a button never came, a fight never
// ended); the text says where.
struct CampaignStuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class CampaignStrategy { Greedy, Casual, Careless };

const char* StrategyName(CampaignStrategy strategy);
std::optional<CampaignStrategy> StrategyNamed(const std::string& name);

class CampaignPlayer {
 public:
  // The highest level a careless player merges up to.
  static constexpr int CARELESS_TOP_MERGE = 3;

  static constexpr double FRAME_SECONDS = 1.0 / 60.0;
  static constexpr int SCREEN_WIDTH = 540;
  static constexpr int SCREEN_HEIGHT = 960;
  // A fight longer than this (simulated) is taken for a game that hangs.
  static constexpr double FIGHT_LIMIT_SECONDS = 600;
  // How long the player waits for a screen or a button before calling the game stuck.
  static constexpr double WAIT_LIMIT_SECONDS = 20;
  static constexpr int DRAG_MOVES = 5;

  using FightReport = std::function<void(const CampaignLevel&, const CampaignFight&)>;

  // Builds the game scene in a new world over the data folder, which should be empty (a fresh
  // start). The caller has set the data path, the seed and the assets.
  CampaignPlayer(const std::filesystem::path& dataDir, CampaignStrategy strategy,
                 std::uint32_t seed);
  ~CampaignPlayer();

  int LayoutCount() const;
  std::uint64_t Frames() const { return frames_; }

  // Plays levels 1..levels, each up to maxAttempts fights; stops at the first level not won.
  // Throws CampaignStuck when the game cannot be played on.
  void Play(int levels, int maxAttempts, CampaignResult& result, const FightReport& onFight);

 private:
  void Frames(int count);
  bool StepUntil(const std::function<bool()>& condition, double limitSeconds);
  void WaitOrStuck(const std::function<bool()>& condition, double limitSeconds,
                   const std::string& what);

  CampaignFight PlayAttempt(int level, int attempt);
  void WaitForSetUp(int level);
  void Prepare();
  bool BuyOnce();
  bool MergeOnce(std::set<std::pair<MonsterType, int>>& refused);
  bool MergeAllowed(const Monster& a, const Monster& b) const;
  void PlaceCarelessly(const std::vector<Monster*>& before);
  bool ArrangeOnce();
  void CloseSmallPopups();
  void Fight(CampaignFight& fight);
  void CloseEndPopup();

  bool Tap(engine::GameObject* button);
  bool Drag(engine::Vector2Int from, engine::Vector2Int to);

  CampaignStrategy strategy_;
  std::mt19937 careless_;
  std::unique_ptr<engine::World> world_;
  std::uint64_t frames_ = 0;
  // The units of the last fight; a new set-up is done only once they are all gone.
  std::vector<engine::Ref<Monster>> lastBoard_;
  // The moves of the prepare stage being played, counted into its fight.
  CampaignFight* moves_ = nullptr;
};
