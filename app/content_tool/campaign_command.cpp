#include "app/content_tool/campaign_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/content_tool/campaign_curve.h"
#include "app/content_tool/campaign_player.h"
#include "app/content_tool/campaign_report.h"
#include "app/content_tool/tool_output.h"
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

namespace fs = std::filesystem;

namespace campaign_command {
namespace {

constexpr const char* LOG_FILE = "mergeforge.log";
constexpr const char* PROBE_FILE = ".campaign-write-test";

// The folder is made and shown to be writable before a single frame is played, so a long run
// never ends without its report.
bool UsableFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    error = fmt::format("cannot create the output folder {}: {}", folder.string(),
                        ec ? ec.message() : "a file of that name is in the way");
    return false;
  }
  // A name of its own, made exclusively: a fixed one could be a planted link to somebody's file.
  std::string probe = (folder / PROBE_FILE).string() + ".XXXXXX";
  const int fd = ::mkstemp(probe.data());
  const bool written = fd >= 0 && ::write(fd, "x", 1) == 1;
  if (fd >= 0) {
    ::close(fd);
    fs::remove(probe, ec);
  }
  if (!written) {
    error = fmt::format("cannot write into the output folder {}", folder.string());
    return false;
  }
  return true;
}

// What the game writes into a data folder; a folder holding anything else is not emptied.
bool GameDataFile(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  return entry.is_regular_file() &&
         (name.starts_with("prefs.sqlite3") || name == "analytics.jsonl" ||
          (name.starts_with("mergeforge") && name.ends_with(".log")));
}

// A fresh, empty data folder: the campaign starts as a new player's first launch. A folder left by
// an earlier campaign is emptied; one with other files in it is left alone.
bool FreshFolder(const fs::path& folder, std::string& error) {
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    bool ours = fs::is_directory(folder, ec);
    for (auto it = fs::directory_iterator(folder, ec);
         ours && !ec && it != fs::directory_iterator(); it.increment(ec)) {
      ours = GameDataFile(*it);
    }
    if (!ours || ec) {
      error = fmt::format(
          "{} holds files the game did not write; the campaign needs a fresh data folder there, "
          "so choose another --out",
          folder.string());
      return false;
    }
  }
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("cannot make the data folder {}: {}", folder.string(), ec.message());
    return false;
  }
  return true;
}

void Progress(int levels, const CampaignLevel& level, const CampaignFight& fight) {
  fmt::print(stderr,
             "campaign: level {}/{} attempt {}: {} in {:.1f} s, {} : {} left, coins {} -> {}\n",
             level.level, levels, fight.attempt, fight.won ? "won" : "lost", fight.seconds,
             fight.playerLeft, fight.enemyLeft, fight.coinsBefore, fight.coinsAfter);
}

}  // namespace

int RunOne(const Options& options, CampaignStrategy strategy) {
  const fs::path out = options.out.empty() ? fs::path(".") : fs::path(options.out);
  std::string error;
  if (!UsableFolder(out, error)) {
    fmt::print(stderr, "mergeforge-content: {}\n", error);
    return EXIT_USAGE;
  }
  const bool keepData = !options.out.empty();
  const fs::path data =
      keepData ? out / "data"
               : fs::temp_directory_path() / fmt::format("mergeforge-campaign-{}", ::getpid());
  if (!FreshFolder(data, error)) {
    fmt::print(stderr, "mergeforge-content: {}\n", error);
    return EXIT_USAGE;
  }

  // The campaign plays no sound: a silent device, unless the caller chose a driver.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The game's own log goes to its data folder; stdout carries only the table.
  engine::Log::SetConsole(false);
  engine::Platform::SetDataPath(data);
  engine::Log::OpenFile(data, LOG_FILE);
  engine::Random::Seed(options.seed);

  CampaignResult result;
  result.maxAttempts = options.attempts;
  result.seed = options.seed;
  result.strategy = StrategyName(strategy);
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t frames = 0;
  try {
    CampaignPlayer player(data, strategy, options.seed);
    const int layouts = player.LayoutCount();
    int levels = options.levels == 0 ? layouts : options.levels;
    if (levels > layouts) {
      fmt::print(stderr, "mergeforge-content: only {} levels ship; the campaign plays {}\n",
                 layouts, layouts);
      levels = layouts;
    }
    result.levelsAsked = levels;
    if (levels == 0) {
      result.stopReason = "the game has no level layouts";
    } else {
      player.Play(levels, options.attempts, result,
                  [levels](const CampaignLevel& level, const CampaignFight& fight) {
                    Progress(levels, level, fight);
                  });
    }
    frames = player.Frames();
  } catch (const std::exception& e) {
    result.stopReason = e.what();
  }
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.frames = frames;
  const int lastLevel = result.levels.empty() ? 1 : result.levels.back().level;
  // A level set up but never fought (the run stopped inside it) is no row of the report.
  if (!result.levels.empty() && result.levels.back().fights.empty()) result.levels.pop_back();

  CampaignReport::WriteTable(result, std::cout);
  double simulated = 0;
  std::size_t fights = 0;
  for (const CampaignLevel& level : result.levels) {
    fights += level.fights.size();
    for (const CampaignFight& f : level.fights) simulated += f.seconds;
  }
  fmt::print("{} level(s), {} fight(s), {:.0f} s of fighting simulated in {:.1f} s\n",
             result.levels.size(), fights, simulated, result.wallSeconds);
  std::cout.flush();
  int status = EXIT_OK;
  if (!CampaignReport::WriteFiles(result, out, error)) status = Fail(error);
  if (!keepData) {
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  if (!result.stopReason.empty()) {
    return Fail(fmt::format("the campaign stopped at level {}: {}", lastLevel, result.stopReason));
  }
  if (const int unbeaten = result.FirstUnbeaten()) {
    return Fail(fmt::format("level {} was not won in {} attempts", unbeaten, options.attempts));
  }
  return status;
}

namespace {

struct Planned {
  std::string strategy;
  std::uint32_t seed;
  fs::path folder;
  int status = -1;
};

// A run in a process of its own: the game keeps its state in globals, so runs side by side (and
// one after another) each start from a clean process.
pid_t Start(const Options& options, const Planned& run) {
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::error_code ec;
  fs::create_directories(run.folder, ec);
  if (!std::freopen((run.folder / "table.txt").c_str(), "w", stdout) ||
      !std::freopen((run.folder / "progress.txt").c_str(), "w", stderr)) {
    ::_exit(EXIT_USAGE);
  }
  Options one = options;
  one.seed = run.seed;
  one.out = run.folder.string();
  const int status = RunOne(one, *StrategyNamed(run.strategy));
  std::cout.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

int RunCurve(const Options& options, const std::vector<std::string>& strategies) {
  const fs::path out = options.out.empty() ? fs::path(".") : fs::path(options.out);
  std::string error;
  if (!UsableFolder(out, error)) {
    fmt::print(stderr, "mergeforge-content: {}\n", error);
    return EXIT_USAGE;
  }
  std::vector<Planned> runs;
  for (const std::string& strategy : strategies) {
    for (int k = 0; k < options.seeds; ++k) {
      const auto seed = static_cast<std::uint32_t>(options.seed + static_cast<std::uint32_t>(k));
      runs.push_back({strategy, seed, out / "runs" / fmt::format("{}-seed{}", strategy, seed)});
    }
  }
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && static_cast<int>(running.size()) < options.jobs) {
      const pid_t pid = Start(options, runs[next]);
      if (pid < 0) {
        fmt::print(stderr, "mergeforge-content: cannot start a campaign run\n");
        return EXIT_FAILURE;
      }
      running[pid] = next++;
    }
    int status = 0;
    const pid_t done = ::wait(&status);
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    Planned& run = runs[it->second];
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    running.erase(it);
    fmt::print(stderr, "campaign: {} seed {}: {}\n", run.strategy, run.seed,
               run.status == EXIT_OK ? "every level won"
               : run.status == EXIT_FAILURE
                   ? "stopped (see " + (run.folder / "table.txt").string() + ")"
                   : "could not be played");
  }
  std::vector<CurveRun> results;
  int levels = 0;
  for (const Planned& run : runs) {
    CurveRun result{run.strategy, run.seed, {}};
    std::ifstream csv(run.folder / CampaignReport::CSV_FILE);
    if (run.status < 0 || run.status == EXIT_USAGE || !csv ||
        !CampaignReport::ReadCsv(csv, result.result)) {
      return Fail(fmt::format("the {} run from seed {} left no report in {}", run.strategy,
                              run.seed, run.folder.string()));
    }
    for (const CampaignLevel& level : result.result.levels) levels = std::max(levels, level.level);
    results.push_back(std::move(result));
  }
  if (options.levels > 0) levels = std::max(levels, options.levels);
  // A run that stopped early still counts its unplayed levels as lost ones; the number of levels
  // is the longest run's (every shipped level when no run stopped).
  const CampaignCurve curve(strategies, levels, std::move(results));
  curve.WriteTable(std::cout);
  std::cout.flush();
  if (!curve.WriteFiles(out, error)) return Fail(error);
  return curve.GoalMisses().empty() ? EXIT_OK : EXIT_FAILURE;
}

}  // namespace

int Run(const Options& options) {
  std::vector<std::string> strategies;
  if (options.strategy == ALL_STRATEGIES) {
    for (CampaignStrategy s :
         {CampaignStrategy::Greedy, CampaignStrategy::Casual, CampaignStrategy::Careless}) {
      strategies.push_back(StrategyName(s));
    }
  } else if (StrategyNamed(options.strategy)) {
    strategies.push_back(options.strategy);
  } else {
    fmt::print(stderr,
               "mergeforge-content: unknown strategy '{}' (greedy, casual, careless, all)\n",
               options.strategy);
    return EXIT_USAGE;
  }
  if (strategies.size() == 1 && options.seeds == 1) {
    return RunOne(options, *StrategyNamed(strategies.front()));
  }
  return RunCurve(options, strategies);
}

}  // namespace campaign_command
