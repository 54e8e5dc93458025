/*
 * Opens a TCP connection, optionally runs TLS over it, and moves bytes both ways without blocking
 * past the caller's budget. The socket is non-blocking: each operation is tried first, and when it
 * can't proceed WaitFor sleeps until the socket is ready, the deadline passes or the request is
 * cancelled. Once StartTls has set the session, Write and Read go through it instead of the bare
 * socket, and WaitForTls turns OpenSSL's wishes into such waits.
 */
#include "framework/http/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "framework/http/resolve.h"

namespace Kandor::http {
namespace {

std::string SystemError(int code) {
  return std::strerror(code);
}

// OpenSSL's own queue of reasons, the last first, in one line; emptied.
std::string TlsErrors() {
  std::string text;
  // Taking each entry off also empties the queue, so old reasons don't show up in a later message.
  while (const unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text.empty() ? "no reason given" : text;
}

// A non-blocking connect to one address; the socket, or -1 with `error` said.
int ConnectTo(const addrinfo& address, const Budget& budget, std::string& error) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          address.ai_protocol);
  if (fd < 0) {
    error = SystemError(errno);
    return -1;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect; the outcome is known only after
  // the wait.
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
    error = SystemError(errno);
    ::close(fd);
    return -1;
  }
  const Waited waited = WaitFor(fd, POLLOUT, budget);
  int code = 0;
  socklen_t length = sizeof code;
  if (waited != Waited::Ready) {
    error = WaitError(waited, budget);
  } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) != 0 || code != 0) {
    error = SystemError(code ? code : errno);
  } else {
    // Turns off Nagle's algorithm, so a small write isn't held back until earlier data is
    // acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(const std::string& host, std::uint16_t port,
                                             const Budget& budget, std::string& error) {
  const Addresses addresses = Resolve(host, port, budget, error);
  if (!addresses) return nullptr;
  std::string why = "no address";
  for (const addrinfo* a = addresses.get(); a; a = a->ai_next) {
    const int fd = ConnectTo(*a, budget, why);
    if (fd >= 0) return std::unique_ptr<Connection>(new Connection(fd));
    // The budget is shared by all the addresses, so once it is spent or cancelled the remaining
    // ones aren't tried. Other failures move on to the next address, and the last one's reason is
    // reported.
    if (why == CANCELLED_TEXT || why == budget.timeOut) {
      error = why;
      return nullptr;
    }
  }
  error = fmt::format("could not connect to {:.200} port {}: {}", host, port, why);
  return nullptr;
}

Connection::~Connection() {
  // The session is freed while the descriptor it uses is still open.
  if (ssl_) tls_->sslFree(ssl_);
  ::close(fd_);
}

// True means the caller must repeat the same call. The direction comes from OpenSSL and not from
// the caller, since a read may need to send and a write may need to receive.
bool Connection::WaitForTls(int result, const Budget& budget, std::string& error) {
  const int reason = tls_->getError(ssl_, result);
  short events = 0;
  if (reason == SSL_ERROR_WANT_READ) events = POLLIN;
  if (reason == SSL_ERROR_WANT_WRITE) events = POLLOUT;
  if (events == 0) {
    // errno counts only for a system-call error, and callers zero it before each call so that a
    // leftover value isn't reported.
    error = reason == SSL_ERROR_SYSCALL && errno != 0 ? SystemError(errno) : TlsErrors();
    ERR_clear_error();
    return false;
  }
  const Waited waited = WaitFor(fd_, events, budget);
  if (waited == Waited::Ready) return true;
  error = WaitError(waited, budget);
  return false;
}

bool Connection::StartTls(const TlsLibrary& tls, SSL_CTX* context, const std::string& host,
                          const Budget& budget, std::string& error) {
  tls_ = &tls;
  // Kept in the member at once, so the destructor frees it even when the setup or handshake fails.
  ssl_ = tls.sslNew(context);
  if (!ssl_ || tls.setFd(ssl_, fd_) != 1 || tls.setHost(ssl_, host.c_str()) != 1) {
    error = "the TLS session could not be set up: " + TlsErrors();
    return false;
  }
  // The server name goes out for a host name only: an address is no name (RFC 6066).
  in_addr any;
  // A colon can only mean an IPv6 address here; inet_pton recognises the IPv4 form.
  const bool address =
      host.find(':') != std::string::npos || ::inet_pton(AF_INET, host.c_str(), &any) == 1;
  if (!address) {
    tls.sslCtrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                const_cast<char*>(host.c_str()));
  }
  // OpenSSL consults this queue when classifying a result, so a stale entry could make a mere wait
  // look like a failure.
  ERR_clear_error();
  for (;;) {
    errno = 0;
    const int result = tls.connect(ssl_);
    if (result == 1) return true;
    if (WaitForTls(result, budget, error)) continue;
    // These two texts stay bare, because they are recognised by comparing the whole string.
    if (error == CANCELLED_TEXT || error == budget.timeOut) return false;
    // Tells a refused certificate from other handshake failures, which leave this result at
    // X509_V_OK.
    const long verified = tls.getVerifyResult(ssl_);
    if (verified != X509_V_OK) {
      error = fmt::format("the certificate of {:.200} was refused: {}", host,
                          X509_verify_cert_error_string(verified));
    } else {
      error = fmt::format("the TLS handshake with {:.200} failed: {}", host, error);
    }
    return false;
  }
}

bool Connection::Write(std::string_view bytes, const Budget& budget, std::string& error) {
  while (!bytes.empty()) {
    if (ssl_) {
      std::size_t written = 0;
      errno = 0;
      // After a wait the call is repeated with the same bytes, as OpenSSL expects; the view
      // advances only by what was written.
      const int result = tls_->writeEx(ssl_, bytes.data(), bytes.size(), &written);
      if (result == 1) {
        bytes.remove_prefix(written);
      } else if (!WaitForTls(result, budget, error)) {
        return false;
      }
      continue;
    }
    // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno != EAGAIN && errno != EINTR) {
      error = "sending the request failed: " + SystemError(errno);
      return false;
    } else if (const Waited waited = WaitFor(fd_, POLLOUT, budget); waited != Waited::Ready) {
      error = WaitError(waited, budget);
      return false;
    }
  }
  return true;
}

long Connection::Read(std::string& into, std::size_t most, const Budget& budget,
                      std::string& error) {
  const std::size_t before = into.size();
  // Grown first so that bytes land directly in the string; each exit trims it again. With 100
  // bytes held, room for 4096 and 300 received, it ends at 400.
  into.resize(before + most);
  for (;;) {
    if (ssl_) {
      std::size_t got = 0;
      errno = 0;
      const int result = tls_->readEx(ssl_, into.data() + before, most, &got);
      if (result == 1) {
        into.resize(before + got);
        return static_cast<long>(got);
      }
      const int reason = tls_->getError(ssl_, result);
      // A TLS close notice and a system-call error with errno still 0 both count as the peer's
      // close.
      if (reason == SSL_ERROR_ZERO_RETURN || (reason == SSL_ERROR_SYSCALL && errno == 0)) {
        ERR_clear_error();
        into.resize(before);
        return 0;
      }
      if (WaitForTls(result, budget, error)) continue;
      into.resize(before);
      return -1;
    }
    const ssize_t n = ::recv(fd_, into.data() + before, most, 0);
    // Zero is the peer's close. `most` must be above 0, or an empty read would look the same.
    if (n >= 0) {
      into.resize(before + static_cast<std::size_t>(n));
      return n;
    }
    if (errno != EAGAIN && errno != EINTR) {
      error = "reading the response failed: " + SystemError(errno);
      into.resize(before);
      return -1;
    }
    if (const Waited waited = WaitFor(fd_, POLLIN, budget); waited != Waited::Ready) {
      error = WaitError(waited, budget);
      into.resize(before);
      return -1;
    }
  }
}

}  // namespace Kandor::http
