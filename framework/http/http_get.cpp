/*
 * Fetches the head of a GET's final answer, with a fresh connection for each hop of a redirect
 * chain. Get parses the address and loops: Exchange picks the proxy, connects, opens the tunnel
 * and starts TLS where the scheme needs them, writes the request and reads the head, and Resolve
 * turns a Location into the next hop's address. One deadline and one LazyContext span the hops, so
 * redirects share the total time and the TLS context. Failures travel as text in one error string,
 * which the loop tests after each hop.
 */
#include "framework/http/http_get.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "engine/crypto/base64.h"
#include "framework/http/connection.h"
#include "framework/http/proxy.h"
#include "framework/http/tls_context.h"
#include "framework/http/url.h"

namespace Kandor::http {
namespace {

// What one read asks for; the head's own bounds are ResponseHeadReader's.
constexpr std::size_t READ_CHUNK = 4096;

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Gives a whole header line with its line end, or an empty string, so that a request can splice it
// in without a test. Credentials "a:b" give "Basic YTpi".
std::string ProxyAuthorization(const Proxy& proxy) {
  if (proxy.credentials.empty()) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(proxy.credentials.data());
  return "Proxy-Authorization: Basic " +
         engine::Base64::Encode(std::span(bytes, proxy.credentials.size())) + "\r\n";
}

// Reads a response head off `connection`.
std::optional<ResponseHead> ReadHead(Connection& connection, const Budget& budget,
                                     std::string& error, bool nothingAfter = false) {
  ResponseHeadReader reader;
  std::string bytes;
  for (;;) {
    // The reader keeps what it was fed, so the buffer starts each round empty and no byte is
    // counted twice.
    bytes.clear();
    const long got = connection.Read(bytes, READ_CHUNK, budget, error);
    if (got < 0) return std::nullopt;
    // A read of 0 means the peer closed. End then turns an unfinished head into an error, so the
    // loop cannot go round on a closed connection.
    const auto state = got == 0 ? reader.End() : reader.Feed(bytes);
    if (state == ResponseHeadReader::State::Failed) {
      error = reader.Error();
      return std::nullopt;
    }
    if (state == ResponseHeadReader::State::Done) {
      // Bytes after the proxy's head would be the start of the tunnel's traffic, but they now sit
      // in this reader, where the TLS handshake that follows would not find them.
      if (nothingAfter && !reader.Rest().empty()) {
        error = "the proxy sent more than its answer to CONNECT";
        return std::nullopt;
      }
      return reader.Head();
    }
  }
}

// The TLS set-up of one Get, made when its first https connection needs it.
class LazyContext {
 public:
  // The options are kept by reference and must outlive this object.
  explicit LazyContext(const GetOptions& options) : options_(options) {}
  SSL_CTX* Get(std::string& error) {
    if (context_) return context_.get();
    tls_ = TlsLibrary::Get();
    if (!tls_) {
      error = "https needs OpenSSL's libssl: " +
              (TlsLibrary::Problem().empty() ? "it did not start" : TlsLibrary::Problem());
      return nullptr;
    }
    context_ = MakeClientContext(*tls_, options_.trustedRootsFile, error);
    return context_.get();
  }
  // Call it only after Get has given a context, since tls_ is null until the library is open. The
  // test of the context before StartTls in Run keeps that order.
  const TlsLibrary& Library() const { return *tls_; }

 private:
  const GetOptions& options_;
  const TlsLibrary* tls_ = nullptr;
  TlsContext context_;
};

// One request and its answer's head, over a connection of its own.
class Exchange {
 public:
  // The address is held by reference. Get uses each Exchange as a temporary, gone before the next
  // hop's address replaces the old one.
  Exchange(const Url& url, const Cancel* cancel, Clock::time_point totalBy)
      : url_(url), cancel_(cancel), totalBy_(totalBy) {}

  std::optional<ResponseHead> Run(LazyContext& context, std::string& error) {
    std::optional<Proxy> proxy = ProxyFor(url_, error);
    // ProxyFor gives nullopt both for "go direct" and for a setting it cannot follow; only the
    // error text tells them apart.
    if (!error.empty()) return std::nullopt;
    // The earlier deadline wins: with 2 s of the total left, a late hop gets 2 s to connect, not
    // 5.
    const Budget connect{std::min(totalBy_, Clock::now() + CONNECT_TIME_OUT), ConnectTimeOut(proxy),
                         cancel_};
    const Budget total{totalBy_,
                       fmt::format("no answer from {} within {} s in all", url_.HostAndPort(),
                                   TOTAL_TIME_OUT.count()),
                       cancel_};
    auto connection = proxy ? Connection::Open(proxy->host, proxy->port, connect, error)
                            : Connection::Open(url_.host, url_.port, connect, error);
    if (!connection) {
      // A cancel and a time-out keep their own texts, which Get's callers can compare or which
      // name the proxy already. Other failures get the proxy's name in front.
      if (proxy && error != CANCELLED_TEXT && error != connect.timeOut) {
        error = "the proxy " + proxy->Name() + ": " + error;
      }
      return std::nullopt;
    }
    // The tunnel must stand before TLS starts, because the handshake is with the address's own
    // host and not with the proxy.
    if (proxy && url_.Secure() && !Tunnel(*connection, *proxy, connect, error)) return std::nullopt;
    if (url_.Secure()) {
      // Only the text differs: the handshake shares the deadline of the connection and the tunnel
      // and gets no 5 s of its own.
      Budget handshake = connect;
      handshake.timeOut = fmt::format("the TLS handshake with {} did not end within {} s",
                                      url_.HostAndPort(), CONNECT_TIME_OUT.count());
      SSL_CTX* tls = context.Get(error);
      if (!tls || !connection->StartTls(context.Library(), tls, url_.host, handshake, error))
        return std::nullopt;
    }
    // Only plain http speaks to the proxy in the GET itself, and so carries its credentials there.
    // For https the proxy had them with CONNECT, and the GET goes to the server inside the tunnel.
    const bool viaProxy = proxy && !url_.Secure();
    const std::string request =
        fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\nAccept: */*\r\n{}Connection: close\r\n\r\n",
                    viaProxy ? url_.Text() : url_.target, url_.Authority(),
                    viaProxy ? ProxyAuthorization(*proxy) : std::string());
    // From here the total deadline counts, so a slow answer may use all that is left of the 10 s.
    if (!connection->Write(request, total, error)) return std::nullopt;
    return ReadHead(*connection, total, error);
  }

 private:
  std::string ConnectTimeOut(const std::optional<Proxy>& proxy) const {
    return fmt::format("could not connect to {}{} within {} s", url_.HostAndPort(),
                       proxy ? " through the proxy " + proxy->Name() : std::string(),
                       CONNECT_TIME_OUT.count());
  }

  bool Tunnel(Connection& connection, const Proxy& proxy, const Budget& budget,
              std::string& error) {
    // CONNECT names the port even when it is the standard one, hence HostAndPort and not
    // Authority.
    const std::string request = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\n{1}\r\n",
                                            url_.HostAndPort(), ProxyAuthorization(proxy));
    if (!connection.Write(request, budget, error)) return false;
    const auto head = ReadHead(connection, budget, error, true);
    if (!head) {
      if (error != CANCELLED_TEXT && error != budget.timeOut)
        error = "the proxy " + proxy.Name() + ": " + error;
      return false;
    }
    if (head->status < 200 || head->status >= 300) {
      error = fmt::format("the proxy {} refused the tunnel to {} with HTTP status {}", proxy.Name(),
                          url_.HostAndPort(), head->status);
      return false;
    }
    return true;
  }

  const Url& url_;
  const Cancel* cancel_;
  Clock::time_point totalBy_;
};

}  // namespace

// Get would open the library by itself; calling this first only settles when and on which thread
// that happens.
bool StartTls() {
  return TlsLibrary::Get() != nullptr;
}

GetResult Get(const std::string& text, const Cancel* cancel, const GetOptions& options) {
  GetResult result;
  std::optional<Url> url = ParseUrl(text, result.error);
  if (!url) return result;
  LazyContext context(options);
  const Clock::time_point totalBy = Clock::now() + TOTAL_TIME_OUT;
  // Counts the redirects already followed. With a limit of 10 there are at most 11 requests, and a
  // redirect in the eleventh answer is the error.
  for (int redirects = 0;; ++redirects) {
    std::optional<ResponseHead> head = Exchange(*url, cancel, totalBy).Run(context, result.error);
    // A cancel wins over whatever the hop gave, even a complete head or another error.
    if (cancel && cancel->Raised()) result.error = CANCELLED_TEXT;
    if (!head || !result.error.empty()) break;
    const std::string* location = head->Find("location");
    // A redirect status without a Location leads nowhere, so it is returned as the final answer,
    // like a 200 or a 404.
    if (!IsRedirect(head->status) || !location) {
      result.head = std::move(*head);
      break;
    }
    if (redirects == MAX_REDIRECTS) {
      result.error = fmt::format("more than {} redirects", MAX_REDIRECTS);
      break;
    }
    // The location points into this hop's head, which lives until the end of the loop's body; the
    // old address is read in full before the result replaces it.
    url = Resolve(*url, *location, result.error);
    if (!url) {
      result.error = "the redirect cannot be followed: " + result.error;
      break;
    }
  }
  return result;
}

}  // namespace Kandor::http
