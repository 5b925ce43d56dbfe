// The OpenSSL functions the engine's TLS and DTLS code calls, defined here
// as they are declared in OpenSSL's headers: each call goes to the function
// of that name in libssl or libcrypto, loaded at the first call. The
// definitions are hidden, so that they stand in for OpenSSL only inside the
// engine, never for another library of the process.
#include "transport/openssl_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>

#pragma GCC visibility push(hidden)
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#pragma GCC visibility pop

namespace korinex::kxwsock6 {

namespace {

#define KX_TEXT(x) #x
// Two steps are needed because # takes its argument unexpanded: KX_TEXT alone would give the text
// OPENSSL_SHLIB_VERSION. Passing through this macro expands it first, so a version of 3 gives
// "libssl.so.3".
#define KX_VERSION_TEXT(x) KX_TEXT(x)
// libssl of the OpenSSL whose headers the engine was built with.
constexpr const char *kLibrary = "libssl.so." KX_VERSION_TEXT(OPENSSL_SHLIB_VERSION);

// The static is initialised once, even with several threads calling, and a failed load is kept
// too: a null result stays null until the process ends. RTLD_NOW makes unresolved symbols fail
// here rather than in a later call, and RTLD_LOCAL keeps the library's names from resolving
// references of libraries loaded afterwards.
void *Library() {
  // Never closed: OpenSSL keeps its state until the process ends.
  static void *const library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  return library;
}

}  // namespace

// The first call does the loading. True means that libssl opened, not that each listed function
// exists in it; a missing one shows up only when it is first called.
bool OpenSslLoaded() {
  return Library() != nullptr;
}

namespace openssl {

// The types of an OpenSSL function's result and parameters, from its declaration.
template <class F>
struct Signature;
// Matches the pointer type that decltype(&name) yields. For SSL_read, Result is int and
// Parameter<0>, <1> and <2> are SSL *, void * and int. A variadic function does not match and
// fails to compile.
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  // An index past the last parameter is a compile error, so a list entry with too high a count
  // cannot build.
  template <size_t i>
  using Parameter = std::tuple_element_t<i, std::tuple<A...>>;
};

// The function of that name in libssl or the libcrypto it brings. The TLS
// code runs only once OpenSslLoaded said yes; anything else that calls
// OpenSSL without the libraries cannot go on.
void *Symbol(const char *name) {
  void *library = Library();
  // The null check matters: with glibc a null handle means RTLD_DEFAULT, and dlsym would then
  // search the whole process instead of this library.
  void *function = library != nullptr ? dlsym(library, name) : nullptr;
  if (function == nullptr) {
    std::fprintf(stderr, "conduit: %s is not available from %s\n", name, kLibrary);
    std::abort();
  }
  return function;
}

}  // namespace openssl

}  // namespace korinex::kxwsock6

// Fully qualified, since the macros are expanded outside any namespace.
#define KX_RESULT(name) korinex::kxwsock6::openssl::Signature<decltype(&name)>::Result
#define KX_P(name, i) korinex::kxwsock6::openssl::Signature<decltype(&name)>::Parameter<i>
#define KX_CALL(name, ...)                                                                               \
  static const auto real = reinterpret_cast<decltype(&name)>(korinex::kxwsock6::openssl::Symbol(#name)); \
  return real(__VA_ARGS__);
#define KX_OPENSSL_FORWARD0(name)     \
  extern "C" KX_RESULT(name) name() { \
    KX_CALL(name)                     \
  }
#define KX_OPENSSL_FORWARD1(name)                    \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a) { \
    KX_CALL(name, a)                                 \
  }
#define KX_OPENSSL_FORWARD2(name)                                     \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a, KX_P(name, 1) b) { \
    KX_CALL(name, a, b)                                               \
  }
#define KX_OPENSSL_FORWARD3(name)                                                      \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a, KX_P(name, 1) b, KX_P(name, 2) c) { \
    KX_CALL(name, a, b, c)                                                             \
  }
#define KX_OPENSSL_FORWARD4(name)                                                                       \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a, KX_P(name, 1) b, KX_P(name, 2) c, KX_P(name, 3) d) { \
    KX_CALL(name, a, b, c, d)                                                                           \
  }
#define KX_OPENSSL_FORWARD6(name)                                                                     \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a, KX_P(name, 1) b, KX_P(name, 2) c, KX_P(name, 3) d, \
                                  KX_P(name, 4) e, KX_P(name, 5) f) {                                 \
    KX_CALL(name, a, b, c, d, e, f)                                                                   \
  }
#define KX_OPENSSL_FORWARD7(name)                                                                     \
  extern "C" KX_RESULT(name) name(KX_P(name, 0) a, KX_P(name, 1) b, KX_P(name, 2) c, KX_P(name, 3) d, \
                                  KX_P(name, 4) e, KX_P(name, 5) f, KX_P(name, 6) g) {                \
    KX_CALL(name, a, b, c, d, e, f, g)                                                                \
  }

#pragma GCC visibility push(hidden)
// The number in the macro must equal the parameter count in OpenSSL's header, or the build fails.
// An entry must be a real function: header macros such as SSL_CTX_set_min_proto_version are served
// by the function they expand to, here SSL_CTX_ctrl.
KX_OPENSSL_FORWARD2(ASN1_TIME_print)
KX_OPENSSL_FORWARD1(BIO_ADDR_free)
KX_OPENSSL_FORWARD0(BIO_ADDR_new)
KX_OPENSSL_FORWARD4(BIO_ctrl)
KX_OPENSSL_FORWARD1(BIO_ctrl_pending)
KX_OPENSSL_FORWARD1(BIO_free)
KX_OPENSSL_FORWARD1(BIO_new)
KX_OPENSSL_FORWARD2(BIO_new_mem_buf)
KX_OPENSSL_FORWARD3(BIO_read)
KX_OPENSSL_FORWARD0(BIO_s_mem)
KX_OPENSSL_FORWARD3(BIO_write)
KX_OPENSSL_FORWARD6(CRYPTO_get_ex_new_index)
KX_OPENSSL_FORWARD3(CRYPTO_memcmp)
KX_OPENSSL_FORWARD0(DTLS_method)
KX_OPENSSL_FORWARD2(DTLSv1_listen)
KX_OPENSSL_FORWARD0(ERR_clear_error)
KX_OPENSSL_FORWARD3(ERR_error_string_n)
KX_OPENSSL_FORWARD0(ERR_get_error)
KX_OPENSSL_FORWARD1(EVP_PKEY_free)
KX_OPENSSL_FORWARD0(EVP_sha1)
KX_OPENSSL_FORWARD0(EVP_sha224)
KX_OPENSSL_FORWARD0(EVP_sha256)
KX_OPENSSL_FORWARD0(EVP_sha384)
KX_OPENSSL_FORWARD0(EVP_sha512)
KX_OPENSSL_FORWARD7(HMAC)
KX_OPENSSL_FORWARD2(OPENSSL_init_ssl)
KX_OPENSSL_FORWARD4(PEM_read_bio_PrivateKey)
KX_OPENSSL_FORWARD4(PEM_read_bio_X509)
KX_OPENSSL_FORWARD4(PEM_read_bio_X509_AUX)
KX_OPENSSL_FORWARD2(RAND_bytes)
KX_OPENSSL_FORWARD2(RAND_load_file)
KX_OPENSSL_FORWARD1(SSL_CTX_check_private_key)
KX_OPENSSL_FORWARD4(SSL_CTX_ctrl)
KX_OPENSSL_FORWARD1(SSL_CTX_free)
KX_OPENSSL_FORWARD1(SSL_CTX_get_cert_store)
KX_OPENSSL_FORWARD3(SSL_CTX_load_verify_locations)
KX_OPENSSL_FORWARD1(SSL_CTX_new)
KX_OPENSSL_FORWARD3(SSL_CTX_set_cert_verify_callback)
KX_OPENSSL_FORWARD2(SSL_CTX_set_cookie_generate_cb)
KX_OPENSSL_FORWARD2(SSL_CTX_set_cookie_verify_cb)
KX_OPENSSL_FORWARD2(SSL_CTX_set_default_passwd_cb)
KX_OPENSSL_FORWARD2(SSL_CTX_set_default_passwd_cb_userdata)
KX_OPENSSL_FORWARD3(SSL_CTX_set_verify)
KX_OPENSSL_FORWARD2(SSL_CTX_use_PrivateKey)
KX_OPENSSL_FORWARD3(SSL_CTX_use_PrivateKey_file)
KX_OPENSSL_FORWARD2(SSL_CTX_use_certificate)
KX_OPENSSL_FORWARD3(SSL_CTX_use_certificate_file)
KX_OPENSSL_FORWARD2(SSL_clear_options)
KX_OPENSSL_FORWARD4(SSL_ctrl)
KX_OPENSSL_FORWARD1(SSL_do_handshake)
KX_OPENSSL_FORWARD1(SSL_free)
KX_OPENSSL_FORWARD1(SSL_get0_peer_certificate)
KX_OPENSSL_FORWARD2(SSL_get_error)
KX_OPENSSL_FORWARD2(SSL_get_ex_data)
KX_OPENSSL_FORWARD0(SSL_get_ex_data_X509_STORE_CTX_idx)
KX_OPENSSL_FORWARD1(SSL_get_shutdown)
KX_OPENSSL_FORWARD1(SSL_get_version)
KX_OPENSSL_FORWARD1(SSL_is_server)
KX_OPENSSL_FORWARD1(SSL_new)
KX_OPENSSL_FORWARD3(SSL_read)
KX_OPENSSL_FORWARD1(SSL_set_accept_state)
KX_OPENSSL_FORWARD3(SSL_set_bio)
KX_OPENSSL_FORWARD1(SSL_set_connect_state)
KX_OPENSSL_FORWARD3(SSL_set_ex_data)
KX_OPENSSL_FORWARD2(SSL_set_options)
KX_OPENSSL_FORWARD1(SSL_shutdown)
KX_OPENSSL_FORWARD1(SSL_state_string_long)
KX_OPENSSL_FORWARD3(SSL_write)
KX_OPENSSL_FORWARD0(TLS_method)
KX_OPENSSL_FORWARD4(X509_NAME_get_text_by_NID)
KX_OPENSSL_FORWARD3(X509_NAME_oneline)
KX_OPENSSL_FORWARD1(X509_STORE_CTX_get0_cert)
KX_OPENSSL_FORWARD2(X509_STORE_CTX_get_ex_data)
KX_OPENSSL_FORWARD1(X509_STORE_CTX_get_error)
KX_OPENSSL_FORWARD2(X509_STORE_CTX_set_error)
KX_OPENSSL_FORWARD2(X509_STORE_add_cert)
KX_OPENSSL_FORWARD1(X509_cmp_current_time)
KX_OPENSSL_FORWARD4(X509_digest)
KX_OPENSSL_FORWARD1(X509_free)
KX_OPENSSL_FORWARD1(X509_get0_notAfter)
KX_OPENSSL_FORWARD1(X509_get0_notBefore)
KX_OPENSSL_FORWARD1(X509_get_issuer_name)
KX_OPENSSL_FORWARD1(X509_get_signature_nid)
KX_OPENSSL_FORWARD1(X509_get_subject_name)
KX_OPENSSL_FORWARD1(X509_verify_cert)
#pragma GCC visibility pop
