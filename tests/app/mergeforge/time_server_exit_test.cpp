// The game's exit and the internet-time fetch: a time server that holds the request without a word
// does not hold the game, which ends at its last frame; and a game that quits while the fetch is in
// the middle of a slow TLS handshake ends cleanly, never with the worker still inside OpenSSL.
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/app/mergeforge/game_process.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace {

// The fetch's own total time-out; a game that waited for the fetch could not end before it.
// (Each game here quits by an interrupt once the server has met it: the fetch starts half a second
// of real time in, which a run of so many frames would not reach on a fast machine.)
constexpr auto FETCH_TIME_OUT = std::chrono::seconds(10);

// A self-signed certificate for 127.0.0.1, made with the openssl tool in the test's folder.
std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ServerContext(const std::filesystem::path& dir) {
  const std::string key = (dir / "key.pem").string();
  const std::string cert = (dir / "cert.pem").string();
  const std::string command = fmt::format(
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=127.0.0.1 -keyout '{}' -out '{}' 2>/dev/null",
      key, cert);
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(nullptr, SSL_CTX_free);
  if (std::system(command.c_str()) != 0) return ctx;
  ctx.reset(SSL_CTX_new(TLS_server_method()));
  if (SSL_CTX_use_certificate_file(ctx.get(), cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx.get(), key.c_str(), SSL_FILETYPE_PEM) != 1) {
    ctx.reset();
  }
  return ctx;
}

// The server's side of a real TLS handshake, its bytes sent one a millisecond, so that the
// client's worker is inside OpenSSL again and again for about a second.
void TrickleHandshake(HostileHttpServer& server, int fd, SSL_CTX* ctx) {
  SSL* ssl = SSL_new(ctx);
  SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  SSL_set_accept_state(ssl);
  std::string pending;
  char buffer[4096];
  while (!server.Stopping()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, pending.empty() ? 20 : 0) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      BIO_write(SSL_get_rbio(ssl), buffer, static_cast<int>(n));
    }
    SSL_do_handshake(ssl);
    ERR_clear_error();
    for (int n; (n = BIO_read(SSL_get_wbio(ssl), buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    if (pending.empty()) continue;
    if (!HostileHttpServer::Send(fd, std::string_view(pending).substr(0, 1))) break;
    pending.erase(0, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SSL_free(ssl);
}

// A headless game with its output in `log`, ended later by an interrupt as a player's Ctrl+C would.
pid_t StartGame(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  std::vector<std::string> args{MERGEFORGE_EXE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TimeServerExitTest, AStallingTimeServerDoesNotHoldTheGameAtExit) {
  HostileHttpServer server([](HostileHttpServer& s, int fd) {
    s.ReadRequestHead(fd);
    s.HoldSilently(fd);
  });
  const std::filesystem::path dir = ScratchFolder("mf_time_exit_");
  const pid_t game = StartGame(
      {"--headless", "--data-dir", (dir / "data").string(), "--time-server", server.Url()},
      dir / "game.log");
  ASSERT_GT(game, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.Connections() < 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(server.Connections(), 1) << "the game must have asked the server";
  const auto quitAt = std::chrono::steady_clock::now();
  ::kill(game, SIGINT);
  int status = 0;
  ::waitpid(game, &status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - quitAt, FETCH_TIME_OUT)
      << "the exit waited for the fetch";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                             << ReadText(dir / "game.log");
  server.Stop();
  std::filesystem::remove_all(dir);
}

// Games that quit at several points of a TLS handshake their time server trickles out: each ends
// with status 0, never with its worker still inside OpenSSL while exit() tears OpenSSL down.
TEST(TimeServerExitTest, QuittingDuringASlowTlsHandshakeEndsCleanlyEveryTime) {
  const std::filesystem::path dir = ScratchFolder("mf_time_exit_tls_");
  auto ctx = ServerContext(dir);
  ASSERT_TRUE(ctx) << "no certificate could be made for the server";
  HostileHttpServer server(
      [&ctx](HostileHttpServer& s, int fd) { TrickleHandshake(s, fd, ctx.get()); });
  // Two rounds of eight games at once; each round's games quit 40 ms apart once the server has
  // met them all (their fetches start half a second in), spread over its handshakes.
  constexpr int ROUNDS = 2;
  constexpr int GAMES = 8;
  for (int round = 0; round < ROUNDS; ++round) {
    std::vector<pid_t> games;
    for (int i = 0; i < GAMES; ++i) {
      const std::string name = std::to_string(round) + "_" + std::to_string(i);
      games.push_back(StartGame({"--headless", "--data-dir", (dir / ("data" + name)).string(),
                                 "--time-server", server.Url("https")},
                                dir / ("game" + name + ".log")));
      ASSERT_GT(games.back(), 0);
    }
    const int met = GAMES * (round + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Connections() < met && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.Connections(), met) << "every game must have begun its handshake";
    for (pid_t game : games) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      ::kill(game, SIGINT);
    }
    for (int i = 0; i < GAMES; ++i) {
      int status = 0;
      ::waitpid(games[static_cast<std::size_t>(i)], &status, 0);
      const std::string name = std::to_string(round) + "_" + std::to_string(i);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "game " << name << " ended with " << status << "\n"
          << ReadText(dir / ("game" + name + ".log"));
    }
  }
  server.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
