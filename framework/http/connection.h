// One TCP connection of a request, plain or TLS, every step of it bounded by a Budget.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/http/cancel.h"
#include "framework/http/tls_library.h"

namespace Kandor::http {

class Connection {
 public:
  // Looks `host` up and connects to its addresses in turn. Null with `error` said when none
  // answered.
  static std::unique_ptr<Connection> Open(const std::string& host, std::uint16_t port,
                                          const Budget& budget, std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The TLS handshake over this connection, the peer's certificate checked against `context`'s
  // roots and against `host` (a name or an address), which is also sent as the server name.
  bool StartTls(const TlsLibrary& tls, SSL_CTX* context, const std::string& host,
                const Budget& budget, std::string& error);
  bool Write(std::string_view bytes, const Budget& budget, std::string& error);
  // Appends what arrives, at most `most` bytes. 0 once the peer has closed, -1 with `error` said.
  long Read(std::string& into, std::size_t most, const Budget& budget, std::string& error);

 private:
  explicit Connection(int fd) : fd_(fd) {}
  // Waits for what OpenSSL asked for after a call returned `result`; false with `error` said when
  // it failed for good.
  bool WaitForTls(int result, const Budget& budget, std::string& error);

  int fd_ = -1;
  const TlsLibrary* tls_ = nullptr;
  SSL* ssl_ = nullptr;
};

}  // namespace Kandor::http
