#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "framework/date_time.h"
#include "framework/internet_time_fetch.h"
#include "framework/utils.h"

namespace {

using Kandor::DateTime;
using Kandor::DateTimeKind;
using Kandor::InternetTimeFetch;
using Kandor::Utils;

constexpr const char* GOOD_DATE = "Tue, 05 Mar 2024 14:07:09 GMT";

// The game stops and joins every fetch before it exits; this test binary (the hostile-server
// suite included) does the same, or a worker that has finished but was never joined outlives the
// process, which ThreadSanitizer reports as a leaked thread.
class StopFetchesAtExit : public ::testing::Environment {
 public:
  void TearDown() override { EXPECT_TRUE(InternetTimeFetch::StopAll(std::chrono::seconds(5))); }
};
[[maybe_unused]] const ::testing::Environment* const stopFetchesAtExit =
    ::testing::AddGlobalTestEnvironment(new StopFetchesAtExit);

// A real HTTP server on a loopback port of its own, serving in the background.
class LoopbackServer {
 public:
  LoopbackServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
  ~LoopbackServer() {
    if (!thread_.joinable()) return;
    // stop() is ignored until the accept loop runs, and join would then wait for ever.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  httplib::Server& Routes() { return server_; }
  void Serve() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  std::string Url(const std::string& path = "/") const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A loopback port that was bound and released without listening: connecting there is refused.
std::string RefusingUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(fd);
  return fmt::format("http://127.0.0.1:{}/", ntohs(address.sin_port));
}

DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
  DateTime t;
  EXPECT_TRUE(DateTime::TryFromParts(y, mo, d, h, mi, s, DateTimeKind::Utc, t));
  return t;
}

TEST(HttpDateTest, ParsesOnlyTheExactFormWithAFittingWeekday) {
  const std::pair<const char*, const char*> refused[] = {
      {"Mon, 05 Mar 2024 14:07:09 GMT", "wrong weekday"},
      {"Tue, 5 Mar 2024 14:07:09 GMT", "form"},
      {"tue, 05 Mar 2024 14:07:09 GMT", "form"},
      {"Tue, 05 MAR 2024 14:07:09 GMT", "form"},
      {"Tue, 05 Mar 2024 14:07:09 UTC", "form"},
      {"Tue, 05 Mar 2024 14:07:09 GMT ", "form"},
      {"Tue 05 Mar 2024 14:07:09 GMT", "form"},
      {"Tue, 05 Mar 24 14:07:09 GMT", "form"},
      {"Tue, 05 Mar 2024 24:00:00 GMT", "does not exist"},
      {"Fri, 30 Feb 2024 10:00:00 GMT", "does not exist"},
      {"", "form"},
  };
  for (const auto& [text, why] : refused) {
    DateTime out{42, DateTimeKind::Local};
    std::string reason;
    EXPECT_FALSE(DateTime::TryParseHttpDate(text, out, reason)) << text;
    EXPECT_NE(reason.find(why), std::string::npos) << text << ": " << reason;
    EXPECT_EQ(out.ticks, 42) << text;
  }
  DateTime out;
  std::string reason;
  ASSERT_TRUE(DateTime::TryParseHttpDate("Thu, 29 Feb 2024 23:59:59 GMT", out, reason)) << reason;
  EXPECT_EQ(out, Utc(2024, 2, 29, 23, 59, 59));
}

struct FetchCase {
  const char* name;
  int status;
  std::vector<std::pair<std::string, std::string>> headers;
  const char* errorFragment;  // nullptr: the fetch succeeds with 5 March 2024 14:07:09 UTC
};

TEST(DateTimeTest, WritesTheCalendarDateAndTimeOfItsTicks) {
  DateTime time;
  ASSERT_TRUE(DateTime::TryFromParts(2024, 3, 5, 14, 7, 9, DateTimeKind::Local, time));
  EXPECT_EQ(time.ToString(), "2024-03-05 14:07:09");
  EXPECT_EQ(DateTime{}.ToString(), "0001-01-01 00:00:00");
  ASSERT_TRUE(DateTime::TryFromParts(2000, 2, 29, 23, 59, 59, DateTimeKind::Utc, time));
  EXPECT_EQ(time.ToString(), "2000-02-29 23:59:59");
}

// Japan is nine hours east of Greenwich all year: its local time is ahead of the universal time.
// (A flipped sign would put a returning player nine hours further from the last login.)
TEST(DateTimeTest, LocalTimeEastOfGreenwichIsAheadOfUniversalTime) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  const DateTime local = Utc(2024, 3, 5, 14, 7, 9).ToLocalTime();
  const DateTime nearMidnight = Utc(2024, 12, 31, 20, 30, 0).ToLocalTime();
  before ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(local.kind, DateTimeKind::Local);
  EXPECT_EQ(local.ToString(), "2024-03-05 23:07:09");
  EXPECT_EQ(nearMidnight.ToString(), "2025-01-01 05:30:00");
}

TEST(InternetTimeFetchTest, ReadsTheDateHeaderOfARealResponse) {
  const FetchCase cases[] = {
      {"good date", 200, {{"Date", GOOD_DATE}}, nullptr},
      {"header name in odd case", 200, {{"dAtE", GOOD_DATE}}, nullptr},
      {"weekday off the date", 200, {{"Date", "Mon, 05 Mar 2024 14:07:09 GMT"}}, "weekday"},
      {"no date header", 200, {{"Server", "loopback"}}, "no \"date\" header"},
      {"error status", 503, {{"Date", GOOD_DATE}}, "HTTP status 503"},
  };
  for (const auto& c : cases) {
    LoopbackServer server;
    server.Routes().Get("/", [&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      for (const auto& [name, value] : c.headers) res.set_header(name.c_str(), value);
      res.set_content("ok", "text/plain");
    });
    server.Serve();
    const InternetTimeFetch::Outcome outcome = InternetTimeFetch::Fetch(server.Url());
    if (c.errorFragment == nullptr) {
      EXPECT_EQ(outcome.error, "") << c.name;
      EXPECT_EQ(outcome.time, Utc(2024, 3, 5, 14, 7, 9).ToLocalTime()) << c.name;
      EXPECT_EQ(outcome.time.kind, DateTimeKind::Local) << c.name;
    } else {
      EXPECT_NE(outcome.error.find(c.errorFragment), std::string::npos)
          << c.name << ": " << outcome.error;
      EXPECT_TRUE(outcome.time.IsMinValue()) << c.name;
    }
  }
}

TEST(InternetTimeFetchTest, FollowsRedirectsAndTakesTheFinalResponsesDate) {
  LoopbackServer server;
  server.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Date", "Mon, 01 Jan 2024 00:00:00 GMT");
    res.set_redirect("/time");
  });
  server.Routes().Get("/time", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Date", GOOD_DATE);
  });
  server.Serve();
  const auto outcome = InternetTimeFetch::Fetch(server.Url());
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.time, Utc(2024, 3, 5, 14, 7, 9).ToLocalTime());
}

TEST(InternetTimeFetchTest, ARefusedConnectionGivesTheMinimumValue) {
  const auto outcome = InternetTimeFetch::Fetch(RefusingUrl());
  EXPECT_TRUE(outcome.time.IsMinValue());
  EXPECT_NE(outcome.error.find("connect"), std::string::npos) << outcome.error;
}

class Host : public engine::Component {};

// Steps frames with a short real pause between them until the task ends. The bound lies beyond the
// fetch's own time-out, so a hung fetch fails the test instead of hanging it.
bool RunFramesUntilDone(engine::World& world, engine::TaskHandle handle) {
  for (int i = 0; i < 3000 && handle.IsRunning(); ++i) {
    world.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !handle.IsRunning();
}

// A fixture that serves the date headers of one case on loopback.
void ServeCase(LoopbackServer& server, const FetchCase& c) {
  server.Routes().Get("/", [&c](const httplib::Request&, httplib::Response& res) {
    res.status = c.status;
    for (const auto& [name, value] : c.headers) res.set_header(name.c_str(), value);
  });
  server.Serve();
}

// A failed fetch is one warning, not an error: playing offline is normal.
TEST(GetTimeFromInternetTest, LeavesTheTimeOrTheMinimumAndOneWarningLine) {
  const FetchCase cases[] = {
      {"good date", 200, {{"Date", GOOD_DATE}}, nullptr},
      {"weekday off the date", 200, {{"Date", "Mon, 05 Mar 2024 14:07:09 GMT"}}, "weekday"},
      {"no date header", 200, {}, "no \"date\" header"},
      {"error status", 404, {{"Date", GOOD_DATE}}, "HTTP status 404"},
      {"refused connection", 0, {}, "onnect"},
  };
  for (const auto& c : cases) {
    LoopbackServer server;
    if (c.status != 0) ServeCase(server, c);
    engine::World world;
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    engine::LogCapture log;
    Utils::internetTimeResult = Utc(2000, 1, 1, 0, 0, 0).ToLocalTime();

    const auto handle = host->StartCoroutine(
        Utils::GetTimeFromInternet(c.status != 0 ? server.Url() : RefusingUrl()));
    EXPECT_TRUE(Utils::internetTimeResult.IsMinValue()) << c.name << ": not reset at the start";
    ASSERT_TRUE(RunFramesUntilDone(world, handle)) << c.name;

    if (c.errorFragment == nullptr) {
      EXPECT_EQ(Utils::internetTimeResult, Utc(2024, 3, 5, 14, 7, 9).ToLocalTime()) << c.name;
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << c.name;
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.name;
    } else {
      EXPECT_TRUE(Utils::internetTimeResult.IsMinValue()) << c.name;
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.name;
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.name;
      EXPECT_TRUE(log.Contains(c.errorFragment)) << c.name;
    }
  }
}

// Answers with a good date only once the test lets it (or after two seconds, so a failing test
// still ends).
class SlowServer {
 public:
  SlowServer() {
    std::shared_future<void> allowed = gate_.get_future().share();
    server_.Routes().Get("/", [allowed](const httplib::Request&, httplib::Response& res) {
      allowed.wait_for(std::chrono::seconds(2));
      res.set_header("Date", GOOD_DATE);
    });
    server_.Serve();
  }
  void Answer() { gate_.set_value(); }
  std::string Url() const { return server_.Url(); }

 private:
  std::promise<void> gate_;
  LoopbackServer server_;
};

TEST(GetTimeFromInternetTest, FramesKeepRunningWhileTheServerIsSlow) {
  SlowServer server;
  engine::World world;
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  const auto handle = host->StartCoroutine(Utils::GetTimeFromInternet(server.Url()));

  const auto framesBefore = world.frameCount();
  for (int i = 0; i < 30; ++i) {
    world.Frame(1.0 / 60);
    ASSERT_TRUE(handle.IsRunning()) << "frame " << i;
    EXPECT_TRUE(Utils::internetTimeResult.IsMinValue()) << "frame " << i;
  }
  EXPECT_EQ(world.frameCount(), framesBefore + 30);

  server.Answer();
  ASSERT_TRUE(RunFramesUntilDone(world, handle));
  EXPECT_EQ(Utils::internetTimeResult, Utc(2024, 3, 5, 14, 7, 9).ToLocalTime());
}

TEST(GetTimeFromInternetTest, AStoppedTaskDropsTheFetchThatOutlivesIt) {
  SlowServer server;
  engine::LogCapture log;
  {
    engine::World world;
    auto* hostObject = engine::GameObject::Create("host");
    const auto handle =
        hostObject->AddComponent<Host>()->StartCoroutine(Utils::GetTimeFromInternet(server.Url()));
    world.Frame(1.0 / 60);
    hostObject->SetActive(false);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(handle.IsRunning());
  }  // the world goes, as when the game quits, while the worker still waits for the server
  server.Answer();
  EXPECT_TRUE(Utils::internetTimeResult.IsMinValue());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
