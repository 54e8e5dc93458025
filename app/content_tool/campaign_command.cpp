#include "app/content_tool/campaign_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include <fmt/format.h>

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

int Run(const Options& options) {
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
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t frames = 0;
  try {
    CampaignPlayer player(data);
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

}  // namespace campaign_command
