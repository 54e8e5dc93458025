/*
 * Opens libssl at run time and fills a table with the functions the client calls. Get and Problem
 * both ask the one LibraryTable that Once makes at its first call, with Bind to fill the table and
 * start the library.
 */
#include "framework/http/tls_library.h"

#include "engine/platform/shared_library.h"

namespace Kandor::http {
namespace {

bool Bind(engine::SharedLibrary& l, TlsLibrary& t) {
  // Joined with &= so that a missing function does not stop the rest from being bound; the && at
  // the end then keeps initSsl from being called unless all were found.
  bool bound = l.Bind("OPENSSL_init_ssl", t.initSsl);
  bound &= l.Bind("TLS_client_method", t.clientMethod);
  bound &= l.Bind("SSL_CTX_new", t.contextNew);
  bound &= l.Bind("SSL_CTX_free", t.contextFree);
  bound &= l.Bind("SSL_CTX_ctrl", t.contextCtrl);
  bound &= l.Bind("SSL_CTX_set_options", t.contextSetOptions);
  bound &= l.Bind("SSL_CTX_set_verify", t.contextSetVerify);
  bound &= l.Bind("SSL_CTX_load_verify_file", t.contextLoadVerifyFile);
  bound &= l.Bind("SSL_CTX_load_verify_dir", t.contextLoadVerifyDir);
  bound &= l.Bind("SSL_new", t.sslNew);
  bound &= l.Bind("SSL_free", t.sslFree);
  bound &= l.Bind("SSL_ctrl", t.sslCtrl);
  bound &= l.Bind("SSL_set_fd", t.setFd);
  bound &= l.Bind("SSL_set1_host", t.setHost);
  bound &= l.Bind("SSL_connect", t.connect);
  bound &= l.Bind("SSL_get_error", t.getError);
  bound &= l.Bind("SSL_get_verify_result", t.getVerifyResult);
  bound &= l.Bind("SSL_read_ex", t.readEx);
  bound &= l.Bind("SSL_write_ex", t.writeEx);
  // Process-wide and never undone, before any context exists.
  return bound && t.initSsl(0, nullptr) == 1;
}

// A static local is initialised once even when threads race for it. Held by a plain pointer, the
// table has no destructor run at exit, so ContextDeleter can still reach it then.
const engine::LibraryTable<TlsLibrary>& Once() {
  // Never freed, as the library is never closed. The soname of OpenSSL 3.
  static const auto* opened = new engine::LibraryTable<TlsLibrary>("libssl.so.3", Bind);
  return *opened;
}

}  // namespace

const TlsLibrary* TlsLibrary::Get() {
  return Once().Get();
}

const std::string& TlsLibrary::Problem() {
  return Once().Problem();
}

}  // namespace Kandor::http
