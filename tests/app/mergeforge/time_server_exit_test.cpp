// The game's exit never waits for the internet-time fetch: a time server that holds the request
// without a word does not hold the game, which ends at its last frame.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/app/mergeforge/game_process.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/scratch_folder.h"

namespace {

// The fetch's own total time-out; a game that waited for the fetch could not end before it.
constexpr auto FETCH_TIME_OUT = std::chrono::seconds(10);

TEST(TimeServerExitTest, AStallingTimeServerDoesNotHoldTheGameAtExit) {
  HostileHttpServer server([](HostileHttpServer& s, int fd) {
    s.ReadRequestHead(fd);
    s.HoldSilently(fd);
  });
  const std::filesystem::path dir = ScratchFolder("mf_time_exit_");
  const auto start = std::chrono::steady_clock::now();
  GameRun run = RunGame(
      {"--headless", "--frames", "120", "--data-dir", dir.string(), "--time-server", server.Url()});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(server.Connections(), 1) << "the game must have asked the server";
  EXPECT_LT(took, FETCH_TIME_OUT) << "the exit waited for the fetch";
  server.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
