// TLS and DTLS contexts over OpenSSL: the local certificate and key, the
// trusted authorities and accepted peer fingerprints of one set of TLS
// settings, and the judgement of a peer's certificate.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "transport/kxwsock.h"

using SSL_CTX = struct ssl_ctx_st;
using SSL = struct ssl_st;
using X509 = struct x509_st;
using X509_STORE = struct x509_store_st;

namespace korinex::kxwsock6 {

// Formats of the local certificate and key, and kinds of trusted authorities.
enum : uint32_t {
  kTlsPemFile = 1,
  kTlsDerFile = 2,
  kTlsPemText = 3,
};
enum : uint32_t {
  kTlsAuthoritiesFile = 1,
  kTlsAuthoritiesFolder = 2,
  kTlsAuthoritiesText = 3,
};
// Kinds of items added to a context after it was made.
enum : int {
  kTlsItemAuthorityFile = 1,
  kTlsItemFingerprint = 2,
};

// At most this many certificates are read from a trusted-authorities text.
inline constexpr int kMaxAuthorityCertificates = 1001;

struct TlsSettings {
  uint32_t kind = kProtoTls;  // 257 or 258 TLS, 259 DTLS
  bool hasCertificate = false;
  std::string certificate;  // file name or PEM text
  uint32_t certificateFormat = kTlsPemFile;
  std::string password;
  bool hasKey = false;
  std::string key;
  uint32_t keyFormat = kTlsPemFile;
  bool hasAuthorities = false;
  std::string authorities;
  uint32_t authoritiesKind = kTlsAuthoritiesFile;
  std::string seedFile;  // none when empty
};

// What the engine learned about a peer's certificate.
struct PeerCertInfo {
  std::string fingerprint;  // upper-case hex, no separators
  std::string algorithm;    // "md5", "sha1", ... or "unknown"
  std::string issuer;
  std::string validFrom;
  std::string validTo;
};

// Texts of a certificate: fingerprint by its signature algorithm, issuer and
// validity. An absent certificate gives empty texts.
[[nodiscard]] PeerCertInfo ReadCertInfo(X509 *cert);

// How a peer certificate was judged.
enum class PeerVerdict {
  kAccepted,  // chains to a configured authority, or its fingerprint is accepted
  kUnknown,   // no trust configured: the application has to confirm it
  kRefused,   // fingerprint mismatch, another authority, or no certificate
};

class CKXWTlsContext : public RCObject {
 public:
  ~CKXWTlsContext() override;

  // Makes a context from the settings; none when they cannot be set up (the
  // reason, 910100 or an OpenSSL detail, stays in *detail when given).
  [[nodiscard]] static Ref<CKXWTlsContext> Create(const TlsSettings &settings, std::string *detail = nullptr);

  // Kind 1: loads a trusted-authority file; kind 2: accepts a fingerprint
  // (compared in upper case). False for an unknown kind or a failed load.
  [[nodiscard]] bool AddItem(const std::string &text, int kind);

  [[nodiscard]] SSL_CTX *Native() const { return ctx_; }
  [[nodiscard]] uint32_t Kind() const { return kind_; }
  [[nodiscard]] bool IsDatagram() const { return kind_ == kProtoDtls; }

  // Judges a certificate against the configured trust. chainVerified tells
  // whether OpenSSL verified its chain to one of the configured authorities;
  // pinnable, whether the certificate is sound enough to be known by an
  // accepted fingerprint (in its dates, failing at most on an unknown
  // issuer). judgingServer: the peer is the server this side contacted (an
  // agent), whose identity a chain alone does not prove.
  [[nodiscard]] PeerVerdict Judge(const PeerCertInfo &info, bool hasCertificate, bool chainVerified,
                                  bool pinnable, bool judgingServer);
  [[nodiscard]] bool HasTrust();

 private:
  CKXWTlsContext() = default;
  [[nodiscard]] bool SetUp(const TlsSettings &settings, std::string *detail);
  [[nodiscard]] bool UseLocalCertificate(const TlsSettings &settings);
  [[nodiscard]] bool LoadAuthorities(const TlsSettings &settings);

  SSL_CTX *ctx_ = nullptr;
  X509_STORE *store_ = nullptr;  // owned by ctx_
  uint32_t kind_ = kProtoTls;
  std::mutex lock_;
  std::set<std::string> fingerprints_;
  bool hasAuthorities_ = false;
  std::string password_;  // read by OpenSSL's password callback
};

// Upper-cases letters a-z only.
[[nodiscard]] std::string UpperFingerprint(std::string text);

}  // namespace korinex::kxwsock6
