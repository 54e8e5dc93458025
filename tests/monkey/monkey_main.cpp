// monkey: plays seeded random walks through the headless game and reports every broken promise.
// Exit 0 when none was broken.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <CLI/CLI.hpp>

#include "battle/grabber.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "flow/game_manager.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"
#include "scene/game_scene.h"
#include "services/analytics_manager.h"
#include "tests/monkey/monkey_walk.h"

namespace {

// One walk in a fresh data folder and a fresh world, as a new install would start it.
MonkeyWalk::Summary Walk(unsigned seed, int steps, long long coins,
                         const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  engine::Platform::SetDataPath(dir);
  engine::Log::OpenFile(dir, "monkey.log");
  Kandor::LocalData::ResetForTests();
  UserData::ResetForTests();
  AnalyticsManager::ResetForTests();
  Grabber::lockMove = false;
  UserData start;
  start.coin = coins;
  // Past the first level: its tutorial holds every control but the one it points at.
  start.level = 1;
  // An empty army would be taken for a first start, which resets the coins.
  start.units = {{MonsterType::Melee, 0, {0, 3}}};
  start.Save();
  // The game's own randomness (fights, the bat, ad outcomes) follows the seed too: a walk that
  // breaks a promise replays exactly.
  engine::Random::Seed(seed);
  auto world = std::make_unique<engine::World>();
  GameSceneOptions options;
  options.services.dataDir = dir;
  GameScene::Build(options);
  world->Frame(1.0 / 60.0);
  return MonkeyWalk(seed, dir).Run(steps);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Random taps, drags and presses through the headless game, promises checked"};
  unsigned seed = 1;
  int steps = 5000;
  int walks = 1;
  long long coins = 1'000'000'000;
  std::string dataDir;
  app.add_option("--seed", seed, "seed of the first walk; the next walks take the next seeds");
  app.add_option("--steps", steps, "commands each walk plays")->check(CLI::PositiveNumber);
  app.add_option("--walks", walks, "how many walks")->check(CLI::PositiveNumber);
  app.add_option("--coins", coins, "coins of the starting profile, so a walk reaches far");
  app.add_option("--data-dir", dataDir, "scratch data folder; emptied first")->required();
  CLI11_PARSE(app, argc, argv);

  engine::Log::SetConsole(false);
  engine::Screen::SetSize(540, 960);
  // Refused at once on loopback: the start's time step fails fast and a walk needs no network.
  GameManager::timeServerOverride = "http://127.0.0.1:9/";
  const std::filesystem::path dir = std::filesystem::absolute(dataDir);
  int broken = 0, totalSteps = 0, totalPopups = 0, totalWon = 0, highest = 0;
  for (int w = 0; w < walks; ++w) {
    const unsigned walkSeed = seed + static_cast<unsigned>(w);
    const MonkeyWalk::Summary summary = Walk(walkSeed, steps, coins, dir);
    for (const std::string& b : summary.broken) {
      std::fprintf(stderr, "monkey seed %u: %s\n", walkSeed, b.c_str());
    }
    broken += static_cast<int>(summary.broken.size());
    totalSteps += summary.steps;
    totalPopups += summary.popups;
    totalWon += summary.levelsWon;
    highest = std::max(highest, summary.highestLevel);
  }
  std::printf(
      "monkey: %d walks from seed %u, %d steps, %d end-of-level popups, %d levels won, highest "
      "level %d, %d promises broken\n",
      walks, seed, totalSteps, totalPopups, totalWon, highest, broken);
  return broken == 0 ? 0 : 1;
}
