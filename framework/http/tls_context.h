// The TLS client set-up of a request: TLS 1.2 or later, the peer's certificate checked.
#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "framework/http/tls_library.h"

namespace Kandor::http {

struct ContextDeleter {
  void operator()(SSL_CTX* context) const { TlsLibrary::Get()->contextFree(context); }
};
using TlsContext = std::unique_ptr<SSL_CTX, ContextDeleter>;

// Trusts the system's roots, looked up one by one in its hashed folder of certificates
// (SSL_CERT_DIR or OpenSSL's default, /etc/ssl/certs on Debian) so that only the roots a server's
// chain needs are read; the one-file bundle (SSL_CERT_FILE or OpenSSL's default) where that folder
// is missing or SSL_CERT_FILE is set. `rootsFile`, when given, is trusted alone (tests only). Null
// with `error` said.
TlsContext MakeClientContext(const TlsLibrary& tls, const std::string& rootsFile,
                             std::string& error);

}  // namespace Kandor::http
