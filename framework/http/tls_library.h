// OpenSSL's libssl, through a table of the functions the HTTP client calls, opened the first time
// the game fetches something rather than by the loader at launch: a run that never fetches (a
// windowed start quit at its first frame, --version) never maps it. libcrypto under it is linked
// by the engine, and its functions are called directly.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace Kandor::http {

struct TlsLibrary {
  // Opened and started once for the process, on whichever thread asks first (the main thread:
  // InternetTimeFetch::Start); never closed. Null when it cannot be, see Problem().
  static const TlsLibrary* Get();
  // Why Get() gave null; empty while it has not.
  static const std::string& Problem();

  decltype(&OPENSSL_init_ssl) initSsl = nullptr;
  decltype(&TLS_client_method) clientMethod = nullptr;
  decltype(&SSL_CTX_new) contextNew = nullptr;
  decltype(&SSL_CTX_free) contextFree = nullptr;
  decltype(&SSL_CTX_ctrl) contextCtrl = nullptr;
  decltype(&SSL_CTX_set_options) contextSetOptions = nullptr;
  decltype(&SSL_CTX_set_verify) contextSetVerify = nullptr;
  decltype(&SSL_CTX_load_verify_file) contextLoadVerifyFile = nullptr;
  decltype(&SSL_CTX_load_verify_dir) contextLoadVerifyDir = nullptr;
  decltype(&SSL_new) sslNew = nullptr;
  decltype(&SSL_free) sslFree = nullptr;
  decltype(&SSL_ctrl) sslCtrl = nullptr;
  decltype(&SSL_set_fd) setFd = nullptr;
  decltype(&SSL_set1_host) setHost = nullptr;
  decltype(&SSL_connect) connect = nullptr;
  decltype(&SSL_get_error) getError = nullptr;
  decltype(&SSL_get_verify_result) getVerifyResult = nullptr;
  decltype(&SSL_read_ex) readEx = nullptr;
  decltype(&SSL_write_ex) writeEx = nullptr;
};

}  // namespace Kandor::http
