// The internet-time fetch against a hostile server on loopback: whatever the server does, the
// fetch ends within its own time-outs with the minimum value and a reason, and the frames run on
// while it waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "framework/internet_time_fetch.h"
#include "framework/utils.h"
#include "tests/support/hostile_http_server.h"

namespace {

using Kandor::InternetTimeFetch;
using Kandor::Utils;

class FetchHost : public engine::Component {};

constexpr const char* GOOD_DATE = "Tue, 05 Mar 2024 14:07:09 GMT";

std::string Response(const std::string& date) {
  return "HTTP/1.1 200 OK\r\nDate: " + date + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Serves the same head to every request.
HostileHttpServer::Behaviour Answer(std::string head) {
  return [head](HostileHttpServer& server, int fd) {
    if (server.ReadRequestHead(fd)) HostileHttpServer::Send(fd, head);
  };
}

struct Played {
  int framesWhileWaiting = 0;
  bool ended = false;
};

// Runs the game's fetch task and steps frames (with a short real pause) until it ends. The bound
// lies well beyond the fetch's own time-outs, so a fetch that never ends fails instead of hanging.
Played PlayFetch(const std::string& url) {
  engine::World world;
  auto* host = engine::GameObject::Create("host")->AddComponent<FetchHost>();
  const auto handle = host->StartCoroutine(Utils::GetTimeFromInternet(url));
  Played played;
  for (int i = 0; i < 6000 && handle.IsRunning(); ++i) {
    world.Frame(1.0 / 60);
    ++played.framesWhileWaiting;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  played.ended = !handle.IsRunning();
  return played;
}

// Servers that never finish: the fetch must give up on its own, while every frame goes on.
TEST(HostileTimeServerTest, AServerThatStallsIsLeftByTheTimeOutWhileFramesRun) {
  const struct {
    const char* name;
    const char* scheme;
    HostileHttpServer::Behaviour behaviour;
  } cases[] = {
      {"silent after the request", "http",
       [](HostileHttpServer& s, int fd) {
         s.ReadRequestHead(fd);
         s.HoldSilently(fd);
       }},
      {"a byte a second", "http",
       [](HostileHttpServer& s, int fd) {
         if (!s.ReadRequestHead(fd)) return;
         const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(600, 'z');
         for (char c : head) {
           if (!HostileHttpServer::Send(fd, std::string_view(&c, 1)) || !s.Pause(1000)) return;
         }
       }},
      {"a TLS handshake that never ends", "https",
       [](HostileHttpServer& s, int fd) { s.HoldSilently(fd); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer server(c.behaviour);
    engine::LogCapture log;
    const Played played = PlayFetch(server.Url(c.scheme));
    ASSERT_TRUE(played.ended);
    // A fetch that blocked the frames would end within a frame or two of its start.
    EXPECT_GT(played.framesWhileWaiting, 100);
    EXPECT_TRUE(Utils::internetTimeResult.IsMinValue());
    EXPECT_TRUE(log.Contains("GetTimeFromInternet failed")) << "the give-up must be logged";
    // A warning, not an error: playing offline is normal.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

TEST(HostileTimeServerTest, LyingOrHugeAnswersEndAtOnceWithAReason) {
  const auto padded = [](int headers) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < headers; ++i) head += fmt::format("X-Pad-{}: {}\r\n", i, "p");
    return head + "Date: " + GOOD_DATE + "\r\nContent-Length: 0\r\n\r\n";
  };
  const struct {
    const char* name;
    std::string head;
  } cases[] = {
      {"no date", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"a date header 1 MB long", Response(std::string(1 << 20, '7'))},
      {"one header line of 1 MB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') +
                                      "\r\nDate: " + GOOD_DATE + "\r\n\r\n"},
      {"a redirect to itself", "HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n"},
      {"not HTTP at all", std::string(4096, '\x01')},
      {"headers past the client's limit in all", padded(50'000)},
      {"a status line without end", "HTTP/1.1 200 OK" + std::string(200'000, ' ')},
      {"a status below 100", "HTTP/1.1 019 OK\r\nDate: " + std::string(GOOD_DATE) + "\r\n\r\n"},
      {"a status above 599", "HTTP/1.1 700 OK\r\nDate: " + std::string(GOOD_DATE) + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer server(Answer(c.head));
    const InternetTimeFetch::Outcome outcome = InternetTimeFetch::Fetch(server.Url());
    EXPECT_TRUE(outcome.time.IsMinValue());
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_LT(outcome.error.size(), 1000u) << "the reason goes into one log line";
  }
  // Two thousand small headers are odd but harmless: the date among them is still read.
  HostileHttpServer many(Answer(padded(2'000)));
  const InternetTimeFetch::Outcome outcome = InternetTimeFetch::Fetch(many.Url());
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.time.IsMinValue());
}

// Dates in each of the three forms HTTP has known (the preferred fixed form, the obsolete
// RFC 850 form and C's asctime form), each with a fault, and the obsolete forms themselves,
// which this game does not take: every one leaves the time at the minimum value.
TEST(HostileTimeServerTest, EveryFaultyDateLeavesTheMinimumValue) {
  const char* dates[] = {
      // the preferred form, spoiled
      "Mon, 05 Mar 2024 14:07:09 GMT",   // weekday off the date
      "Thu, 30 Feb 2024 14:07:09 GMT",   // no such day
      "Tue, 05 Mar 2024 24:00:00 GMT",   // hour 24
      "Tue, 05 Mar 2024 14:60:09 GMT",   // minute 60
      "Tue, 05 Mar 2024 14:07:60 GMT",   // leap second
      "Tue, 5 Mar 2024 14:07:09 GMT",    // one-digit day
      "tue, 05 mar 2024 14:07:09 gmt",   // lower case
      "Tue, 05 Mar 24 14:07:09 GMT",     // two-digit year
      "Tue,  05 Mar 2024 14:07:09 GMT",  // two spaces
      "Tue, 05 Mar 2024 14:07:09 UTC",   // another zone name
      "Tue, 05 Mar 2024 14:07:09 +0000", "Tue, 05 Mar 2024 14:07:09 GMT trailing",
      "Tue, 05 Mar 10000 14:07:09 GMT", "Tue, 05 Mar -024 14:07:09 GMT",
      "Tue, 05 Mar 2024 14:07:9 GMT", "Tue, 05 Mrz 2024 14:07:09 GMT", "",
      // the obsolete RFC 850 form, as it is and spoiled
      "Tuesday, 05-Mar-24 14:07:09 GMT", "Tuesday, 30-Feb-24 14:07:09 GMT",
      "Tuesday, 05-Mar-24 25:07:09 GMT", "Tusday, 05-Mar-24 14:07:09 GMT",
      // C's asctime form, as it is and spoiled
      "Tue Mar  5 14:07:09 2024", "Tue Mar 32 14:07:09 2024", "Tue Mar  5 14:07:09 24",
      "Tue Mar 5 14:07:09 2024"};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    HostileHttpServer server(Answer(Response(date)));
    const InternetTimeFetch::Outcome outcome = InternetTimeFetch::Fetch(server.Url());
    EXPECT_TRUE(outcome.time.IsMinValue());
    EXPECT_FALSE(outcome.error.empty());
  }
  HostileHttpServer good(Answer(Response(GOOD_DATE)));
  EXPECT_EQ(InternetTimeFetch::Fetch(good.Url()).error, "") << "the fixture itself serves dates";
}

}  // namespace
