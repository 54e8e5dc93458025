// The game's own HTTP client against real servers on loopback: TLS with a root made in the test
// (trusted through the client's test-only option), a redirect from http to https, and proxies set
// in the environment; and the rules for addresses and proxy settings, as tables.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/http/http_get.h"
#include "framework/http/proxy.h"
#include "framework/http/url.h"
#include "tests/support/hostile_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_certificates.h"

namespace {

using namespace Kandor::http;

constexpr const char* GOOD_DATE = "Tue, 05 Mar 2024 14:07:09 GMT";

std::string Answer(const char* date) {
  return fmt::format("HTTP/1.1 200 OK\r\nDate: {}\r\nContent-Length: 0\r\n\r\n", date);
}

// Reads a request head a byte at a time, so nothing after it is taken; empty when none came.
std::string ReadHead(HostileHttpServer& server, int fd) {
  std::string head;
  while (!head.ends_with("\r\n\r\n") && head.size() < 65536 && !server.Stopping()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char c = 0;
    if (::recv(fd, &c, 1, 0) != 1) return {};
    head += c;
  }
  return head.ends_with("\r\n\r\n") ? head : std::string();
}

// A TLS server on loopback that answers every request with GOOD_DATE, and notes the server name
// each client asked for.
class TlsServer {
 public:
  explicit TlsServer(const TestCertificate& certificate)
      : context_(certificate.ServerContext()),
        server_([this](HostileHttpServer& s, int fd) { Serve(s, fd); }) {}
  std::string Url(const char* host = "127.0.0.1") const {
    return fmt::format("https://{}:{}/", host, Port());
  }
  int Port() const { return std::stoi(server_.Url().substr(server_.Url().rfind(':') + 1)); }
  std::string ServerName() {
    std::lock_guard lock(mutex_);
    return serverName_;
  }

 private:
  void Serve(HostileHttpServer& s, int fd) {
    // Blocking, with a bound, so a failing client cannot hold the server's end.
    const timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context_.get());
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      if (const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name)) {
        std::lock_guard lock(mutex_);
        serverName_ = name;
      }
      std::string request;
      char buffer[4096];
      int n = 0;
      while (request.find("\r\n\r\n") == std::string::npos && !s.Stopping() &&
             (n = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
        request.append(buffer, static_cast<std::size_t>(n));
      }
      const std::string answer = Answer(GOOD_DATE);
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ERR_clear_error();
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
  std::mutex mutex_;
  std::string serverName_;
  HostileHttpServer server_;  // last: its handlers use the members above
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder("mf_http_client_");
    root_ = TestCertificate::Make("MergeForge test root", nullptr);
    otherRoot_ = TestCertificate::Make("another root", nullptr);
    ASSERT_TRUE(root_.Write(folder_ / "root.pem"));
    ASSERT_TRUE(otherRoot_.Write(folder_ / "other.pem"));
    server_ = TestCertificate::Make("loopback", "DNS:localhost,IP:127.0.0.1", &root_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  GetOptions Trusting(const char* file) const { return {(folder_ / file).string()}; }

  std::filesystem::path folder_;
  TestCertificate root_, otherRoot_, server_;
};

TEST_F(HttpClientTest, HttpsChecksTheChainAndTheNameAndSaysWhyItRefuses) {
  const TestCertificate elsewhere =
      TestCertificate::Make("elsewhere", "DNS:elsewhere.test", &root_);
  const struct {
    const char* name;
    const TestCertificate& certificate;
    const char* host;
    const char* trusted;
    const char* errorFragment;  // null: the date arrives
  } cases[] = {
      {"an address", server_, "127.0.0.1", "root.pem", nullptr},
      {"a name, looked up", server_, "localhost", "root.pem", nullptr},
      {"a certificate for another name", elsewhere, "localhost", "root.pem", "hostname mismatch"},
      {"a certificate for another address", elsewhere, "127.0.0.1", "root.pem",
       "IP address mismatch"},
      {"a root the client does not trust", server_, "127.0.0.1", "other.pem",
       "unable to get local issuer certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server(c.certificate);
    const GetResult result = Get(server.Url(c.host), nullptr, Trusting(c.trusted));
    if (!c.errorFragment) {
      EXPECT_EQ(result.error, "");
      ASSERT_NE(result.head.Find("date"), nullptr);
      EXPECT_EQ(*result.head.Find("date"), GOOD_DATE);
      // The name goes out for the server to choose its certificate by; an address does not.
      EXPECT_EQ(server.ServerName(), c.host == std::string("localhost") ? "localhost" : "");
    } else {
      EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
      EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << result.error;
    }
  }
}

TEST_F(HttpClientTest, ARedirectFromHttpToHttpsIsFollowedToTheFinalDate) {
  TlsServer secure(server_);
  HostileHttpServer plain([&secure](HostileHttpServer& s, int fd) {
    if (!s.ReadRequestHead(fd)) return;
    HostileHttpServer::Send(fd,
                            "HTTP/1.1 301 Moved\r\nDate: Mon, 01 Jan 2024 00:00:00 GMT\r\n"
                            "Location: " +
                                secure.Url("localhost") + "\r\n\r\n");
  });
  const GetResult result = Get(plain.Url(), nullptr, Trusting("root.pem"));
  EXPECT_EQ(result.error, "");
  ASSERT_NE(result.head.Find("date"), nullptr);
  EXPECT_EQ(*result.head.Find("date"), GOOD_DATE);
}

// Sets the proxy variables of this process for one case and puts them back after it.
class ProxyEnvironment {
 public:
  static constexpr const char* NAMES[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                          "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  explicit ProxyEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : NAMES) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      ::unsetenv(name);
    }
    for (const auto& [name, value] : values) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~ProxyEnvironment() {
    for (const char* name : NAMES) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::string> saved_;
};

// A proxy on loopback: CONNECT opens a tunnel to the loopback port asked for (or is refused with
// 407 when told to); any other request it answers itself, with an odd date of its own. It keeps
// the request heads it was sent.
class LoopbackProxy {
 public:
  explicit LoopbackProxy(bool refuse = false)
      : refuse_(refuse), server_([this](HostileHttpServer& s, int fd) { Serve(s, fd); }) {}
  std::string Address() const { return server_.Url().substr(7, server_.Url().size() - 8); }
  std::vector<std::string> Heads() {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  void Serve(HostileHttpServer& s, int client) {
    const std::string head = ReadHead(s, client);
    if (head.empty()) return;
    {
      std::lock_guard lock(mutex_);
      heads_.push_back(head);
    }
    if (!head.starts_with("CONNECT 127.0.0.1:")) {
      HostileHttpServer::Send(client, Answer("Wed, 06 Mar 2024 10:00:00 GMT"));
      return;
    }
    if (refuse_) {
      HostileHttpServer::Send(client, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
      return;
    }
    const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(head.substr(18))));
    if (::connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        HostileHttpServer::Send(client, "HTTP/1.1 200 Connection established\r\n\r\n")) {
      Relay(s, client, target);
    }
    ::close(target);
  }
  static void Relay(HostileHttpServer& s, int a, int b) {
    char buffer[4096];
    while (!s.Stopping()) {
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(p, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!p[i].revents) continue;
        const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0 || !HostileHttpServer::Send(p[1 - i].fd, std::string_view(buffer, n))) return;
      }
    }
  }

  bool refuse_;
  std::mutex mutex_;
  std::vector<std::string> heads_;
  HostileHttpServer server_;  // last: its handlers use the members above
};

TEST_F(HttpClientTest, AProxyInTheEnvironmentCarriesTheRequest) {
  TlsServer secure(server_);
  HostileHttpServer plain([](HostileHttpServer& s, int fd) {
    if (s.ReadRequestHead(fd)) HostileHttpServer::Send(fd, Answer(GOOD_DATE));
  });
  const std::string target = fmt::format("127.0.0.1:{}", secure.Port());
  const char* PROXY_DATE = "Wed, 06 Mar 2024 10:00:00 GMT";
  const struct {
    const char* name;
    const char* variable;
    bool secure;
    const char* credentials;   // in the proxy's address
    std::string expectedHead;  // its start and, after "|", a line it holds; empty: went direct
    const char* date;
  } cases[] = {
      {"https through CONNECT", "https_proxy", true, "",
       "CONNECT " + target + " HTTP/1.1|Host: " + target, GOOD_DATE},
      {"https, upper case", "HTTPS_PROXY", true, "", "CONNECT " + target, GOOD_DATE},
      {"https with a password", "all_proxy", true, "player:s%40cret@",
       "CONNECT " + target + "|Proxy-Authorization: Basic cGxheWVyOnNAY3JldA==", GOOD_DATE},
      {"http in the absolute form", "http_proxy", false, "player:pw@",
       "GET " + plain.Url() + " HTTP/1.1|Proxy-Authorization: Basic cGxheWVyOnB3", PROXY_DATE},
      {"HTTP_PROXY in upper case is not for http", "HTTP_PROXY", false, "", "", GOOD_DATE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackProxy proxy;
    ProxyEnvironment environment(
        {{c.variable, fmt::format("http://{}{}", c.credentials, proxy.Address())}});
    const GetResult result =
        Get(c.secure ? secure.Url() : plain.Url(), nullptr, Trusting("root.pem"));
    EXPECT_EQ(result.error, "");
    ASSERT_NE(result.head.Find("date"), nullptr);
    EXPECT_EQ(*result.head.Find("date"), c.date);
    const std::vector<std::string> heads = proxy.Heads();
    if (c.expectedHead.empty()) {
      EXPECT_TRUE(heads.empty());
      continue;
    }
    ASSERT_EQ(heads.size(), 1u);
    const auto bar = c.expectedHead.find('|');
    EXPECT_TRUE(heads[0].starts_with(c.expectedHead.substr(0, bar))) << heads[0];
    if (bar != std::string::npos) {
      EXPECT_NE(heads[0].find("\r\n" + c.expectedHead.substr(bar + 1) + "\r\n"), std::string::npos)
          << heads[0];
    }
  }
}

TEST_F(HttpClientTest, AProxyThatRefusesIsAnErrorThatKeepsThePasswordOut) {
  TlsServer secure(server_);
  LoopbackProxy proxy(true);
  ProxyEnvironment environment({{"https_proxy", "http://player:s3cret@" + proxy.Address()}});
  const GetResult result = Get(secure.Url(), nullptr, Trusting("root.pem"));
  EXPECT_NE(result.error.find("HTTP status 407"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find(proxy.Address()), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find("s3cret"), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find("player"), std::string::npos) << result.error;
}

TEST(ProxyForTest, TakesTheEnvironmentAsLibcurlDoes) {
  const struct {
    const char* name;
    const char* url;
    std::map<std::string, std::string> environment;
    const char* proxy;  // host:port, null for none
    const char* errorFragment = nullptr;
  } cases[] = {
      {"nothing set", "http://time.test/", {}, nullptr},
      {"http_proxy", "http://time.test/", {{"http_proxy", "proxy.test:3128"}}, "proxy.test:3128"},
      {"HTTP_PROXY ignored", "http://time.test/", {{"HTTP_PROXY", "proxy.test"}}, nullptr},
      {"http_proxy is not for https", "https://time.test/", {{"http_proxy", "p.test"}}, nullptr},
      {"HTTPS_PROXY, the default port",
       "https://time.test/",
       {{"HTTPS_PROXY", "p.test"}},
       "p.test:1080"},
      {"lower case first",
       "https://time.test/",
       {{"https_proxy", "a.test:1"}, {"HTTPS_PROXY", "b.test:2"}},
       "a.test:1"},
      {"an empty one counts as unset",
       "https://time.test/",
       {{"https_proxy", ""}, {"ALL_PROXY", "all.test:9"}},
       "all.test:9"},
      {"all_proxy for http",
       "http://time.test/",
       {{"all_proxy", "http://all.test:8/"}},
       "all.test:8"},
      {"no_proxy, the host",
       "http://time.test/",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "other.test, time.test"}},
       nullptr},
      {"NO_PROXY, a domain",
       "https://www.time.test/",
       {{"https_proxy", "p.test:1"}, {"NO_PROXY", ".time.test"}},
       nullptr},
      {"no_proxy, not a mere suffix",
       "http://badtime.test/",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "time.test"}},
       "p.test:1"},
      {"no_proxy *", "http://time.test/", {{"http_proxy", "p.test:1"}, {"no_proxy", "*"}}, nullptr},
      {"an IPv6 proxy", "http://time.test/", {{"http_proxy", "http://[::1]:8080"}}, "[::1]:8080"},
      {"socks is not followed",
       "http://time.test/",
       {{"http_proxy", "socks5://p.test:1"}},
       nullptr,
       "not supported"},
      {"a bad port", "http://time.test/", {{"http_proxy", "p.test:99999"}}, nullptr, "port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<Url> url = ParseUrl(c.url, error);
    ASSERT_TRUE(url) << error;
    const auto proxy = ProxyFor(*url, error, [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(proxy ? proxy->Name() : "none", c.proxy ? c.proxy : "none");
    EXPECT_NE(error.find(c.errorFragment ? c.errorFragment : ""), std::string::npos) << error;
    EXPECT_EQ(error.empty(), c.errorFragment == nullptr) << error;
  }
  std::string error;
  const auto proxy = ProxyFor(*ParseUrl("http://t.test/", error), error,
                              [](const char*) { return "http://us%20er:p%40ss:w@p.test:1"; });
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->credentials, "us er:p@ss:w");
}

TEST(UrlTest, ParsesAddressesAndResolvesRedirects) {
  const struct {
    const char* location;
    const char* resolved;  // null: refused
  } cases[] = {
      {"/d?q=1", "https://host.test:8443/d?q=1"},
      {"d", "https://host.test:8443/a/b/d"},
      {"../d/./e", "https://host.test:8443/a/d/e"},
      {"../../../../d", "https://host.test:8443/d"},
      {"?y", "https://host.test:8443/a/b/c?y"},
      {"//other.test/x", "https://other.test/x"},
      {"HTTP://Other.Test:80/p#fragment", "http://other.test/p"},
      {"http://user:pw@other.test", "http://other.test/"},
      {"http://[::1]:81/", "http://[::1]:81/"},
      {"ftp://other.test/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://other.test:0/", nullptr},
      {"http:///x", nullptr},
      {"/a b", nullptr},
  };
  std::string error;
  const std::optional<Url> base = ParseUrl("https://Host.test:8443/a/b/c?x#f", error);
  ASSERT_TRUE(base) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const std::optional<Url> url = Resolve(*base, c.location, error);
    EXPECT_EQ(url ? url->Text() : "refused", c.resolved ? c.resolved : "refused") << error;
  }
}

}  // namespace
