// mergeforge crash trials: starts a writer process that saves the profile in a loop, kills it with
// SIGKILL at a random moment, and checks what a restart would find. Exit 0 when no trial lost or
// damaged anything. `crash_trials --writer` is the writer itself.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/platform/log.h"
#include "tests/crash/game_trials.h"
#include "tests/crash/save_writer.h"
#include "tests/crash/trial_check.h"

extern char** environ;

namespace {

// Long enough for a few dozen saves, short enough that many kills land inside a commit.
constexpr int MAX_KILL_DELAY_US = 30'000;
// Bounds the writer should no kill come: about a minute of saving.
constexpr std::int64_t WRITER_MAX_SAVES = 200'000;
// The uninterrupted run before the trials: it must save and acknowledge every one of these.
constexpr std::int64_t REFERENCE_SAVES = 20;
// Kills that never meet a save prove nothing (a writer that cannot save on a full disk, one that
// dies at once): at least this share must come after the trial's first acknowledgement.
constexpr double MIN_LANDED_SHARE = 0.5;
constexpr int AIMED_PERCENT = 80;

struct Writer {
  pid_t pid = -1;
  int out = -1;  // read end of the writer's stdout
};

std::optional<Writer> Spawn(const std::string& self, const std::filesystem::path& dir,
                            std::int64_t first, std::int64_t count = WRITER_MAX_SAVES) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<std::string> args = {
      self,      "--writer",           "--data-dir", dir.string(), "--first", std::to_string(first),
      "--count", std::to_string(count)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  return Writer{pid, fds[0]};
}

// Reads the writer's pipe until its first acknowledgement (or its end, or a second); what was read
// goes into text, for LastAcknowledged.
void AwaitFirstAcknowledgement(int fd, std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  char buffer[256];
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The last whole acknowledged version in what the killed writer wrote (after what was read
// already).
std::optional<std::int64_t> LastAcknowledged(int fd, std::string text = {}) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fd);
  const std::size_t end = text.rfind('\n');
  if (end == std::string::npos) return std::nullopt;
  const std::size_t start = text.rfind('\n', end - 1);
  return std::stoll(text.substr(start == std::string::npos ? 0 : start + 1, end));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Kills a profile writer at random moments and checks every restart"};
  bool writer = false;
  std::string dataDir;
  int trials = 1000;
  unsigned seed = 1;
  std::int64_t first = 1, count = WRITER_MAX_SAVES;
  app.add_flag("--writer", writer, "be the writer (used by the trials themselves)");
  app.add_option("--data-dir", dataDir, "scratch data folder; emptied first")->required();
  app.add_option("--trials", trials, "how many kills")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed of the kill moments");
  app.add_option("--first", first, "writer: the first version to save");
  app.add_option("--count", count, "writer: how many versions at most");
  std::string game;
  app.add_option("--game", game,
                 "kill this game executable during a scripted run instead of the profile writer");
  CLI11_PARSE(app, argc, argv);
  engine::Log::SetConsole(false);
  if (writer) return SaveWriter::Run(dataDir, first, count);
  if (!game.empty()) {
    const int lost = GameTrials::Run(game, std::filesystem::absolute(dataDir), trials, seed);
    return lost == 0 ? 0 : (lost < 0 ? 2 : 1);
  }

  const std::filesystem::path dir = std::filesystem::absolute(dataDir) / "data";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, MAX_KILL_DELAY_US), aim(0, 99);
  // The reference: a writer left to finish must have saved and acknowledged every version.
  if (std::optional<Writer> w = Spawn(self, dir, 1, REFERENCE_SAVES)) {
    int status = 0;
    ::waitpid(w->pid, &status, 0);
    const std::int64_t acked = LastAcknowledged(w->out).value_or(0);
    const TrialCheck::Found found = TrialCheck::Inspect(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || acked != REFERENCE_SAVES ||
        found.version.value_or(0) != REFERENCE_SAVES) {
      std::fprintf(stderr,
                   "crash_trials: the reference writer did not save: status %d, %lld of %lld "
                   "acknowledged, the store holds version %lld %s\n",
                   WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                   static_cast<long long>(acked), static_cast<long long>(REFERENCE_SAVES),
                   static_cast<long long>(found.version.value_or(0)), found.problem.c_str());
      return 2;
    }
  } else {
    std::fprintf(stderr, "crash_trials: cannot start the writer\n");
    return 2;
  }
  std::int64_t known = REFERENCE_SAVES;  // the version the store held after the last trial
  int lost = 0, mid = 0, landed = 0;
  for (int t = 0; t < trials; ++t) {
    std::optional<Writer> w = Spawn(self, dir, known + 1);
    if (!w) {
      std::fprintf(stderr, "crash_trials: cannot start the writer\n");
      return 2;
    }
    // Most kills are timed from the trial's first save, so that they meet saves rather than the
    // start-up, which takes about half of the delay's range; the rest from the start.
    std::string seen;
    if (aim(random) < AIMED_PERCENT) AwaitFirstAcknowledgement(w->out, seen);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(w->pid, SIGKILL);
    int status = 0;
    ::waitpid(w->pid, &status, 0);
    const std::int64_t acked = LastAcknowledged(w->out, seen).value_or(known);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ++lost;
      std::fprintf(stderr, "trial %d: the writer ended by itself before the kill (status %d)\n",
                   t + 1, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    } else if (acked > known) {
      ++landed;
    }
    const TrialCheck::Found found = TrialCheck::Inspect(dir);
    const std::int64_t version = found.version.value_or(0);
    std::string problem = found.problem;
    // The last acknowledged save, or the one that was being written when the kill came.
    if (problem.empty() && version != acked && version != acked + 1) {
      problem =
          fmt::format("the store holds version {}, the last acknowledged is {}", version, acked);
    }
    if (!problem.empty()) {
      ++lost;
      std::fprintf(stderr, "trial %d: %s\n", t + 1, problem.c_str());
      if (!found.version) continue;
    }
    if (version == acked + 1) ++mid;
    known = version;
  }
  const double share = static_cast<double>(landed) / trials;
  std::printf(
      "crash trials: %d run, %d lost; %d kills (%.0f %%, at least %.0f %% needed) landed after "
      "the trial's first acknowledgement, %d between a save's write and its acknowledgement; the "
      "last profile is version %lld\n",
      trials, lost, landed, share * 100, MIN_LANDED_SHARE * 100, mid,
      static_cast<long long>(known));
  if (lost > 0) return 1;
  if (share < MIN_LANDED_SHARE) {
    std::fprintf(stderr, "crash_trials: too few kills landed among the saves to prove anything\n");
    return 2;
  }
  return 0;
}
