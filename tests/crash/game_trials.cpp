#include "tests/crash/game_trials.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "persistence/json_wrapper.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int STEPS = 40;
constexpr unsigned GAME_SEED = 5;
// About two minutes of polling at most for the uninterrupted run.
constexpr int MAX_REFERENCE_POLLS = 120'000;
constexpr int AIMED_PERCENT = 80;

struct Army {
  std::int64_t coin = 0;
  std::vector<std::tuple<int, int, int, int>> units;  // type, level, x, z; sorted
  bool operator==(const Army&) const = default;
};

// Purchases and drops in the player's half, each followed by its acknowledgement: a dump.
std::string MakeScript(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> kind(0, 2), x(-2, 2), z(0, 3);
  std::string script = "wait-for meleeBtn 10\n";
  for (int i = 0; i < STEPS; ++i) {
    const int k = kind(random);
    if (k == 0) {
      script += "tap meleeBtn\n";
    } else if (k == 1) {
      script += "tap rangedBtn\n";
    } else {
      script += fmt::format("drag {} {} {} {}\n", x(random), z(random), x(random), z(random));
    }
    script += fmt::format("wait 0.1\ndump ack-{:03}.json\n", i);
  }
  return script + "quit\n";
}

// The profile a trial starts from: past the tutorial, with coins for every purchase, and a hero of
// the highest level of each kind, so that no merge opens the new-hero popup over the buy buttons
// (a tap there would meet the popup and fail the run).
void PlantProfile(const fs::path& data) {
  fs::remove_all(data);
  engine::Platform::SetDataPath(data);
  Kandor::LocalData::ResetForTests();
  UserData::ResetForTests();
  UserData start;
  start.level = 1;
  start.coin = 1'000'000'000;
  start.units = {{MonsterType::Melee, 0, {0, 3}},
                 {MonsterType::Melee, 13, {-2, 0}},
                 {MonsterType::Ranged, 13, {2, 0}}};
  start.Save();
  engine::Platform::SetDataPath(data.parent_path());
}

std::optional<pid_t> StartGame(const std::string& exe, const fs::path& dir) {
  std::vector<std::string> args = {exe,
                                   "--headless",
                                   "--seed",
                                   std::to_string(GAME_SEED),
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--script",
                                   (dir / "play.txt").string(),
                                   "--time-server",
                                   "http://127.0.0.1:9/"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  return pid;
}

// The player's army and coins of a dump; none when the file is missing or half written.
std::optional<Army> ReadDump(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.contains("units")) return std::nullopt;
  Army army;
  army.coin = json["coin"].get<std::int64_t>();
  for (const auto& u : json["units"]) {
    if (u["enemy"].get<bool>()) continue;
    army.units.emplace_back(u["type"] == "Melee" ? 0 : 1, u["level"].get<int>(), u["x"].get<int>(),
                            u["z"].get<int>());
  }
  std::sort(army.units.begin(), army.units.end());
  return army;
}

std::optional<Army> ReadStore(const fs::path& data, std::string& problem) {
  engine::Platform::SetDataPath(data);
  Kandor::LocalData::ResetForTests();
  const Kandor::LocalData::Entry entry = Kandor::LocalData::Inspect<UserData>();
  engine::Platform::SetDataPath(data.parent_path());
  if (entry.state != Kandor::LocalData::EntryState::Readable) {
    problem = "the stored profile is not readable: " + entry.problem;
    return std::nullopt;
  }
  const UserData profile = Kandor::JsonWrapper::FromJson<UserData>(entry.json);
  Army army;
  army.coin = profile.coin;
  for (const MonsterIngameData& u : profile.units) {
    army.units.emplace_back(static_cast<int>(u.type), u.level, u.xzPos.x, u.xzPos.y);
  }
  std::sort(army.units.begin(), army.units.end());
  return army;
}

}  // namespace

int GameTrials::Run(const std::string& game, const fs::path& dir, int trials, unsigned seed) {
  // The game starts in its trial's folder, so a relative path would point elsewhere.
  const std::string gameExe = fs::absolute(game).string();
  const std::string script = MakeScript(seed);
  const fs::path reference = dir / "reference";
  fs::remove_all(dir);
  fs::create_directories(reference);
  std::ofstream(reference / "play.txt") << script;
  PlantProfile(reference / "data");
  const auto started = std::chrono::steady_clock::now();
  std::optional<pid_t> pid = StartGame(gameExe, reference);
  int status = 0;
  // When the first step was acknowledged: the kills fall between it and the end, where the saves
  // are, rather than in the start-up.
  std::optional<std::chrono::steady_clock::duration> firstAck, lastAck;
  const fs::path lastDump = reference / fmt::format("ack-{:03}.json", STEPS - 1);
  for (int polls = 0; pid && polls < MAX_REFERENCE_POLLS; ++polls) {
    if (::waitpid(*pid, &status, WNOHANG) == *pid) break;
    if (!firstAck && fs::exists(reference / "ack-000.json")) {
      firstAck = std::chrono::steady_clock::now() - started;
    }
    if (!lastAck && fs::exists(lastDump)) lastAck = std::chrono::steady_clock::now() - started;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !firstAck || !lastAck) {
    std::fprintf(stderr,
                 "game trials: the reference run did not play and acknowledge its %d steps "
                 "(status %d)\n",
                 STEPS, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return -1;
  }
  const auto length = lastAck.value_or(std::chrono::steady_clock::now() - started);
  // The states after each step, as the uninterrupted run went through them. The store starts as
  // planted, which is the state before the first step.
  std::vector<Army> states;
  {
    std::string problem;
    PlantProfile(dir / "planted");
    states.push_back(*ReadStore(dir / "planted", problem));
  }
  for (int i = 0; i < STEPS; ++i) {
    std::optional<Army> s = ReadDump(reference / fmt::format("ack-{:03}.json", i));
    if (!s) break;
    states.push_back(*s);
  }
  // Trials against a run that never saved would find the planted profile every time and call it
  // kept: the reference must have stored what its last step shows, and it must differ from the
  // start.
  {
    std::string problem;
    const std::optional<Army> saved = ReadStore(reference / "data", problem);
    if (states.size() != STEPS + 1 || !saved || *saved != states.back() ||
        states.back() == states.front()) {
      std::fprintf(stderr,
                   "game trials: the reference run did not save its steps (%zu dumps; %s)\n",
                   states.size() - 1,
                   !saved ? problem.c_str()
                          : (*saved == states.front() ? "the store holds the planted profile"
                                                      : "the store differs from the last dump"));
      return -1;
    }
  }

  std::mt19937 random(seed);
  using us = std::chrono::microseconds;
  // A little before the first acknowledgement to a little after the last.
  const long long first = std::chrono::duration_cast<us>(*firstAck).count();
  const long long last = std::chrono::duration_cast<us>(length).count();
  std::uniform_int_distribution<long long> moment(first * 9 / 10, last + (last - first) / 10);
  std::uniform_int_distribution<int> aim(0, 99), step(0, STEPS - 2), after(0, 2000);
  int lost = 0, midway = 0;
  const fs::path trial = dir / "trial";
  for (int t = 0; t < trials; ++t) {
    fs::remove_all(trial);
    fs::create_directories(trial);
    std::ofstream(trial / "play.txt") << script;
    PlantProfile(trial / "data");
    pid = StartGame(gameExe, trial);
    if (!pid) return -1;
    // Most kills are aimed at a step: once its acknowledgement shows, a moment later. The steps
    // run in a burst of a few milliseconds, which a kill timed from the start alone rarely hits.
    if (aim(random) < AIMED_PERCENT) {
      const fs::path target = trial / fmt::format("ack-{:03}.json", step(random));
      for (int polls = 0; polls < MAX_REFERENCE_POLLS && !fs::exists(target); ++polls) {
        if (::waitpid(*pid, &status, WNOHANG) == *pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(after(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    }
    ::kill(*pid, SIGKILL);
    ::waitpid(*pid, &status, 0);
    // The last whole acknowledgement; a dump cut off by the kill acknowledges nothing.
    std::size_t acked = 0;
    for (int i = 0; i < STEPS; ++i) {
      if (ReadDump(trial / fmt::format("ack-{:03}.json", i))) acked = i + 1;
    }
    if (acked > 0 && acked + 1 < states.size()) ++midway;
    std::string problem;
    const std::optional<Army> stored = ReadStore(trial / "data", problem);
    if (stored && acked < states.size() &&
        !(*stored == states[acked] ||
          (acked + 1 < states.size() && *stored == states[acked + 1]))) {
      problem = fmt::format(
          "after {} acknowledged steps the store holds {} units and {} coins, the last "
          "acknowledged state {} units and {} coins",
          acked, stored->units.size(), stored->coin, states[acked].units.size(),
          states[acked].coin);
    }
    if (!problem.empty()) {
      ++lost;
      std::fprintf(stderr, "game trial %d: %s\n", t + 1, problem.c_str());
    }
  }
  const double share = trials > 0 ? static_cast<double>(midway) / trials : 0.0;
  std::printf(
      "game crash trials: %d run, %d lost, %d killed between the first and the last of the "
      "%zu steps (%.0f %% of the kills; at least %.0f %% needed)\n",
      trials, lost, midway, states.size() - 1, share * 100, MIN_LANDED_SHARE * 100);
  if (lost == 0 && share < MIN_LANDED_SHARE) {
    std::fprintf(stderr, "game trials: too few kills landed among the saves to prove anything\n");
    return -1;
  }
  return lost;
}
