/*
 * Makes the client's TLS context: it sets the lowest version, turns on the check of the peer and
 * loads the trusted roots. Calls into libssl go through the table passed in, while the error queue
 * and the default certificate paths are asked of libcrypto directly. The context is owned from its
 * first line on, so each early return frees it.
 */
#include "framework/http/tls_context.h"

#include <sys/stat.h>

#include <openssl/err.h>
#include <openssl/x509.h>

#include <cstdlib>

namespace Kandor::http {
namespace {

std::string FromEnvironmentOr(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // A variable that is set but empty counts as not set.
  return value && *value ? value : fallback;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Takes the newest error and then empties the thread's queue, so that the next failure does not
// report this one.
std::string LastTlsError() {
  char buffer[256] = "no reason given";
  if (const unsigned long code = ERR_peek_last_error())
    ERR_error_string_n(code, buffer, sizeof buffer);
  ERR_clear_error();
  return buffer;
}

}  // namespace

TlsContext MakeClientContext(const TlsLibrary& tls, const std::string& rootsFile,
                             std::string& error) {
  TlsContext context(tls.contextNew(tls.clientMethod()));
  if (!context || tls.contextCtrl(context.get(), SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION,
                                  nullptr) != 1) {
    error = "no TLS client could be made: " + LastTlsError();
    return nullptr;
  }
  tls.contextSetVerify(context.get(), SSL_VERIFY_PEER, nullptr);
  // The response is read only up to its head; a server that closes without TLS's own goodbye has
  // still said all that counts.
  tls.contextSetOptions(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  if (!rootsFile.empty()) {
    if (tls.contextLoadVerifyFile(context.get(), rootsFile.c_str()) != 1) {
      error = "the trusted roots could not be read: " + LastTlsError();
      return nullptr;
    }
    return context;
  }
  const char* fileVariable = X509_get_default_cert_file_env();
  const std::string folder =
      FromEnvironmentOr(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
  // The folder is checked by hand because OpenSSL accepts a folder's name without looking whether
  // it exists.
  bool trusted = IsFolder(folder) && tls.contextLoadVerifyDir(context.get(), folder.c_str()) == 1;
  const char* file = std::getenv(fileVariable);
  if (!trusted || (file && *file)) {
    const std::string bundle = FromEnvironmentOr(fileVariable, X509_get_default_cert_file());
    // Adds to the trust and does not replace it: an unreadable bundle leaves a working folder's
    // result standing.
    trusted |= tls.contextLoadVerifyFile(context.get(), bundle.c_str()) == 1;
  }
  // A failed bundle leaves errors queued even when the folder sufficed, and SSL_get_error would
  // misread them after a later call.
  ERR_clear_error();
  if (!trusted) {
    error = "no trusted certificates found: neither " + folder + " nor a certificate file";
    return nullptr;
  }
  return context;
}

}  // namespace Kandor::http
