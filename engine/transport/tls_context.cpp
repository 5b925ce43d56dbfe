// TLS contexts: settings to an OpenSSL context, accepted fingerprints, and
// the texts and judgement of a peer's certificate.
#include "transport/tls_context.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "transport/openssl_loader.h"
#include "transport/tls_connection.h"

namespace korinex::kxwsock6 {

namespace {

struct BioFree {
  void operator()(BIO *b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
struct X509Free {
  void operator()(X509 *x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
struct KeyFree {
  void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Copies the password into OpenSSL's buffer, cut to fit with its terminator.
int PasswordCallback(char *buffer, int size, int, void *data) {
  const auto *password = static_cast<const std::string *>(data);
  if (password == nullptr || buffer == nullptr || size <= 0) return 0;
  size_t n = std::min(password->size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, password->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BioPtr TextBuffer(const std::string &text) {
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

std::string Hex(const unsigned char *bytes, unsigned int count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(count * 2);
  for (unsigned int i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

std::string TimeText(const ASN1_TIME *t) {
  if (t == nullptr) return {};
  BioPtr b(BIO_new(BIO_s_mem()));
  if (!b || ASN1_TIME_print(b.get(), t) != 1) return {};
  char area[1025] = {};
  int n = BIO_read(b.get(), area, 1024);
  return n > 0 ? std::string(area, static_cast<size_t>(n)) : std::string();
}

// Whether a certificate may be known by its accepted fingerprint: its chain
// verified, or failed only for an issuer this side does not hold (a
// self-signed certificate, or one from an authority not configured), and it
// is within its validity period now. Verification stops at the first fault,
// so a chain that failed on its issuer has not had its dates checked: they
// are checked here. An expired, not yet valid, badly signed or otherwise
// faulty certificate stays refused, however its fingerprint was accepted.
bool PinnableChain(X509_STORE_CTX *store, bool chainOk, X509 *leaf) {
  if (leaf == nullptr) return false;
  if (!chainOk) {
    switch (X509_STORE_CTX_get_error(store)) {
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
      case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
      case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        break;
      default:
        return false;
    }
  }
  return X509_cmp_current_time(X509_get0_notBefore(leaf)) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(leaf)) > 0;
}

// The certificate check that replaces OpenSSL's: it verifies the chain with
// OpenSSL, then judges the leaf against the context's trust. A refused peer
// fails the handshake; an unknown one is let through for confirmation.
int CertificateCheck(X509_STORE_CTX *store, void *arg) {
  auto *context = static_cast<CKXWTlsContext *>(arg);
  SSL *ssl = static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  bool chainOk = X509_verify_cert(store) == 1;
  X509 *leaf = X509_STORE_CTX_get0_cert(store);
  PeerCertInfo info = ReadCertInfo(leaf);
  PeerVerdict verdict = context->Judge(info, leaf != nullptr, chainOk, PinnableChain(store, chainOk, leaf),
                                       ssl != nullptr && SSL_is_server(ssl) == 0);
  if (TlsConnection *conn = ssl ? TlsConnection::FromNative(ssl) : nullptr)
    conn->NoteJudgement(info, verdict);
  if (verdict == PeerVerdict::kRefused) {
    if (chainOk) X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
  }
  X509_STORE_CTX_set_error(store, X509_V_OK);
  return 1;
}

// DTLS cookies: an HMAC of the source address under a secret of the process.
thread_local const SockAddr *tCookieSource = nullptr;

const unsigned char *CookieSecret() {
  static unsigned char secret[32];
  static std::once_flag once;
  std::call_once(once, [] {
    if (RAND_bytes(secret, sizeof secret) != 1) std::memset(secret, 0x5a, sizeof secret);
  });
  return secret;
}

bool CookieFor(unsigned char *out, unsigned int *length) {
  if (tCookieSource == nullptr) return false;
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), CookieSecret(), 32, reinterpret_cast<const unsigned char *>(tCookieSource),
            sizeof(SockAddr), out, &n))
    return false;
  *length = n;
  return true;
}

int GenerateCookie(SSL *, unsigned char *cookie, unsigned int *length) {
  return CookieFor(cookie, length) ? 1 : 0;
}

int VerifyCookie(SSL *, const unsigned char *cookie, unsigned int length) {
  unsigned char expected[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!CookieFor(expected, &n) || n != length) return 0;
  return CRYPTO_memcmp(expected, cookie, n) == 0 ? 1 : 0;
}

// OpenSSL without its own exit handler: that handler would free OpenSSL's
// state while the engine's I/O thread may still be in a handshake (a program
// that ends without SnmpCleanup); the library's unload, which runs after
// the exit handlers, stops that thread first. Done before any other use of
// OpenSSL, which would register the handler.
void InitOpenSsl() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)OPENSSL_init_ssl(
        OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  });
}

}  // namespace

void SetCookieSource(const SockAddr *source) {
  tCookieSource = source;
}

std::string UpperFingerprint(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

PeerCertInfo ReadCertInfo(X509 *cert) {
  PeerCertInfo info;
  if (cert == nullptr) return info;
  const EVP_MD *md = nullptr;
  switch (X509_get_signature_nid(cert)) {
    case NID_undef:
      info.algorithm = "unknown";
      break;
    case NID_md5WithRSAEncryption:
      info.algorithm = "md5";
      break;
    case NID_sha224WithRSAEncryption:
      info.algorithm = "sha224";
      md = EVP_sha224();
      break;
    case NID_sha256WithRSAEncryption:
      info.algorithm = "sha256";
      md = EVP_sha256();
      break;
    case NID_sha384WithRSAEncryption:
      info.algorithm = "sha384";
      md = EVP_sha384();
      break;
    case NID_sha512WithRSAEncryption:
      info.algorithm = "sha512";
      md = EVP_sha512();
      break;
    default:
      info.algorithm = "sha1";
      md = EVP_sha1();
      break;
  }
  if (md != nullptr) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (X509_digest(cert, md, digest, &n) == 1) info.fingerprint = Hex(digest, n);
  }
  info.validFrom = TimeText(X509_get0_notBefore(cert));
  info.validTo = TimeText(X509_get0_notAfter(cert));
  if (X509_NAME *issuer = X509_get_issuer_name(cert)) {
    char area[1024] = {};
    if (X509_NAME_oneline(issuer, area, sizeof area) != nullptr) info.issuer = area;
  }
  return info;
}

CKXWTlsContext::~CKXWTlsContext() {
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

Ref<CKXWTlsContext> CKXWTlsContext::Create(const TlsSettings &settings, std::string *detail) {
  if (!OpenSslLoaded()) {
    if (detail) *detail = "OpenSSL's libraries could not be loaded";
    return {};
  }
  InitOpenSsl();
  Ref<CKXWTlsContext> context = Ref<CKXWTlsContext>::Adopt(new CKXWTlsContext());
  if (!context->SetUp(settings, detail)) {
    ERR_clear_error();
    return {};
  }
  return context;
}

bool CKXWTlsContext::SetUp(const TlsSettings &settings, std::string *detail) {
  auto fail = [&](const char *why) {
    if (detail) *detail = why;
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    ctx_ = nullptr;
    return false;
  };
  kind_ = settings.kind;
  const SSL_METHOD *method = nullptr;
  if (kind_ == kProtoTls || kind_ == kProtoTlsAlt)
    method = TLS_method();
  else if (kind_ == kProtoDtls)
    method = DTLS_method();
  else
    return fail("unknown kind");
  ctx_ = SSL_CTX_new(method);
  if (ctx_ == nullptr) return fail("no OpenSSL context");
  // Nothing below TLS 1.2 / DTLS 1.2 is spoken.
  int floor = kind_ == kProtoDtls ? DTLS1_2_VERSION : TLS1_2_VERSION;
  if (SSL_CTX_set_min_proto_version(ctx_, floor) != 1) return fail("protocol floor");
  SSL_CTX_set_session_cache_mode(ctx_, SSL_SESS_CACHE_OFF);
  if (settings.hasCertificate && !UseLocalCertificate(settings)) return fail("local certificate or key");
  if (settings.hasAuthorities && !LoadAuthorities(settings)) return fail("trusted authorities");
  hasAuthorities_ = settings.hasAuthorities;
  // Peers always present a certificate, and the context's own check judges
  // it; the handshake fails for a refused one.
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  SSL_CTX_set_cert_verify_callback(ctx_, CertificateCheck, this);
  if (!settings.seedFile.empty() && RAND_load_file(settings.seedFile.c_str(), -1) < 1)
    return fail("random-seed file");
  if (kind_ == kProtoDtls) {
    SSL_CTX_set_read_ahead(ctx_, 1);
    SSL_CTX_set_cookie_generate_cb(ctx_, GenerateCookie);
    SSL_CTX_set_cookie_verify_cb(ctx_, VerifyCookie);
  }
  store_ = SSL_CTX_get_cert_store(ctx_);
  return true;
}

bool CKXWTlsContext::UseLocalCertificate(const TlsSettings &settings) {
  // The context's own password callback answers every encrypted key file,
  // with nothing when no password was given: OpenSSL's default one would ask
  // for a pass phrase on the terminal and wait there.
  password_ = settings.password;
  SSL_CTX_set_default_passwd_cb(ctx_, PasswordCallback);
  SSL_CTX_set_default_passwd_cb_userdata(ctx_, &password_);
  void *pw = password_.empty() ? nullptr : &password_;
  if (settings.certificateFormat == kTlsPemText) {
    BioPtr b = TextBuffer(settings.certificate);
    X509Ptr cert(b ? PEM_read_bio_X509_AUX(b.get(), nullptr, PasswordCallback, pw) : nullptr);
    if (!cert || SSL_CTX_use_certificate(ctx_, cert.get()) != 1) return false;
  } else if (settings.certificateFormat == kTlsPemFile || settings.certificateFormat == kTlsDerFile) {
    int type = settings.certificateFormat == kTlsPemFile ? SSL_FILETYPE_PEM : SSL_FILETYPE_ASN1;
    if (SSL_CTX_use_certificate_file(ctx_, settings.certificate.c_str(), type) != 1) return false;
  } else {
    return false;
  }
  // A certificate without its private key is useless.
  if (!settings.hasKey || settings.key.empty()) return false;
  if (settings.keyFormat == kTlsPemText) {
    BioPtr b = TextBuffer(settings.key);
    KeyPtr key(b ? PEM_read_bio_PrivateKey(b.get(), nullptr, PasswordCallback, pw) : nullptr);
    if (!key || SSL_CTX_use_PrivateKey(ctx_, key.get()) != 1) return false;
  } else if (settings.keyFormat == kTlsPemFile || settings.keyFormat == kTlsDerFile) {
    int type = settings.keyFormat == kTlsPemFile ? SSL_FILETYPE_PEM : SSL_FILETYPE_ASN1;
    if (SSL_CTX_use_PrivateKey_file(ctx_, settings.key.c_str(), type) != 1) return false;
  } else {
    return false;
  }
  return SSL_CTX_check_private_key(ctx_) == 1;
}

bool CKXWTlsContext::LoadAuthorities(const TlsSettings &settings) {
  switch (settings.authoritiesKind) {
    case kTlsAuthoritiesFile:
      return SSL_CTX_load_verify_locations(ctx_, settings.authorities.c_str(), nullptr) == 1;
    case kTlsAuthoritiesFolder:
      return SSL_CTX_load_verify_locations(ctx_, nullptr, settings.authorities.c_str()) == 1;
    case kTlsAuthoritiesText: {
      BioPtr b = TextBuffer(settings.authorities);
      X509_STORE *store = SSL_CTX_get_cert_store(ctx_);
      if (!b || store == nullptr) return false;
      int last = 0;
      for (int i = 0; i < kMaxAuthorityCertificates; ++i) {
        X509Ptr cert(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
        if (!cert) break;
        last = X509_STORE_add_cert(store, cert.get());
      }
      ERR_clear_error();  // the end of the text reads as an error
      return last == 1;
    }
    default:
      return false;
  }
}

bool CKXWTlsContext::AddItem(const std::string &text, int kind) {
  std::lock_guard<std::mutex> g(lock_);
  if (kind == kTlsItemAuthorityFile) {
    if (SSL_CTX_load_verify_locations(ctx_, text.c_str(), nullptr) != 1) {
      ERR_clear_error();
      return false;
    }
    hasAuthorities_ = true;
    return true;
  }
  if (kind == kTlsItemFingerprint) {
    fingerprints_.insert(UpperFingerprint(text));
    return true;
  }
  return false;
}

bool CKXWTlsContext::HasTrust() {
  std::lock_guard<std::mutex> g(lock_);
  return hasAuthorities_ || !fingerprints_.empty();
}

PeerVerdict CKXWTlsContext::Judge(const PeerCertInfo &info, bool hasCertificate, bool chainVerified,
                                  bool pinnable, bool judgingServer) {
  if (!hasCertificate) return PeerVerdict::kRefused;
  std::lock_guard<std::mutex> g(lock_);
  // Accepted fingerprints pin the peer: anything else is a mismatch, and a
  // known fingerprint does not make an expired or faulty certificate good.
  if (!fingerprints_.empty()) {
    bool known = !info.fingerprint.empty() && fingerprints_.count(info.fingerprint) != 0;
    return known && pinnable ? PeerVerdict::kAccepted : PeerVerdict::kRefused;
  }
  if (hasAuthorities_ && !chainVerified) return PeerVerdict::kRefused;
  // A client is known by its chain (its name maps to a user). An agent's
  // chain is not yet this agent: the authority may have issued it to another
  // host, so its fingerprint must be accepted (confirmed by the user) like
  // any other; only a certificate without a fingerprint (no digest for its
  // signature) passes on its chain alone.
  if (hasAuthorities_ && (!judgingServer || info.fingerprint.empty())) return PeerVerdict::kAccepted;
  return PeerVerdict::kUnknown;
}

}  // namespace korinex::kxwsock6
