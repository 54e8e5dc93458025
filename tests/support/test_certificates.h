// Certificates made in a test with OpenSSL itself: a root of its own and server certificates it
// signs for the names a case needs, for a TLS server on loopback that a client trusts through
// that root alone.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct TestCertificate {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{nullptr, X509_free};

  // A root when `issuer` is null (self-signed, a CA), else a server's certificate for
  // `alternativeNames` (as OpenSSL's configuration writes them: "DNS:localhost,IP:127.0.0.1")
  // signed by `issuer`.
  static TestCertificate Make(const char* commonName, const char* alternativeNames,
                              const TestCertificate* issuer = nullptr) {
    static long serial = 1;
    TestCertificate made;
    made.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    made.certificate.reset(X509_new());
    X509* x = made.certificate.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, made.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer->certificate.get() : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, signer, x, nullptr, nullptr, 0);
    const auto add = [&](int nid, const char* value) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      X509_add_ext(x, extension, -1);
      X509_EXTENSION_free(extension);
    };
    add(NID_basic_constraints, issuer ? "critical,CA:FALSE" : "critical,CA:TRUE");
    add(NID_subject_key_identifier, "hash");
    if (issuer) add(NID_authority_key_identifier, "keyid");
    if (alternativeNames) add(NID_subject_alt_name, alternativeNames);
    X509_sign(x, issuer ? issuer->key.get() : made.key.get(), EVP_sha256());
    return made;
  }

  // The certificate as a PEM file, for a client to trust.
  bool Write(const std::filesystem::path& file) const {
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return false;
    const bool written = PEM_write_X509(out, certificate.get()) == 1;
    return std::fclose(out) == 0 && written;
  }

  // A TLS server's context that presents this certificate.
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ServerContext() const {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()),
                                                              SSL_CTX_free);
    if (SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
      context.reset();
    }
    return context;
  }
};
