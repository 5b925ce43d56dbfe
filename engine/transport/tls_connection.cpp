// TLS and DTLS connections over memory buffers, and the DTLS server's
// stateless cookie exchange.
#include "transport/tls_connection.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace korinex::kxwsock6 {

// Runs OpenSSL over two memory buffers, so no socket is touched here: the owner passes received
// bytes to Feed, advances with Handshake or Read, and carries away what TakeOutput returns.
// Handshake, Read, Write, Shutdown and HandleTimer can all leave bytes waiting in the output
// buffer. The certificate check finds its connection through a slot on the native object and
// records a verdict there, which decides how a finished handshake is reported and whether Write
// works. For DTLS servers, the gate answers datagrams without keeping a connection per source, and
// gives up its native object to a TlsConnection once a cookie proves valid.
void SetCookieSource(const SockAddr *source);  // tls_context.cpp

namespace {

// Datagram size OpenSSL plans its DTLS records for; it cannot ask a memory
// buffer for the path's size.
constexpr long kDtlsMtu = 1400;

// The slot number is reserved once per process; a fresh one on each call would make FromNative
// look where Adopt never stored anything.
int ConnectionIndex() {
  static int index = -1;
  static std::once_flag once;
  std::call_once(once, [] { index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
  return index;
}

BIO *NewMemoryBuffer() {
  BIO *b = BIO_new(BIO_s_mem());
  // Reading an empty buffer asks for a retry instead of reporting the end.
  if (b != nullptr) BIO_set_mem_eof_return(b, -1);
  return b;
}

// Empties this thread's whole queue but keeps only the oldest entry, usually the root cause.
// Leftover entries would mislead a later SSL_get_error on the same thread.
std::string ErrorQueueText() {
  std::string text;
  while (unsigned long e = ERR_get_error()) {
    char area[256];
    ERR_error_string_n(e, area, sizeof area);
    if (text.empty()) text = area;
  }
  return text;
}

// Makes a connection object with its two memory buffers.
bool MakeNative(SSL_CTX *ctx, SSL **ssl, BIO **in, BIO **out) {
  *ssl = SSL_new(ctx);
  if (*ssl == nullptr) return false;
  *in = NewMemoryBuffer();
  *out = NewMemoryBuffer();
  if (*in == nullptr || *out == nullptr) {
    BIO_free(*in);
    BIO_free(*out);
    SSL_free(*ssl);
    *ssl = nullptr;
    return false;
  }
  // From here the native object owns both buffers, so SSL_free alone releases them.
  SSL_set_bio(*ssl, *in, *out);
  return true;
}

void SetDatagramOptions(SSL *ssl) {
  SSL_set_options(ssl, SSL_OP_NO_QUERY_MTU);
  SSL_set_mtu(ssl, kDtlsMtu);
}

}  // namespace

// Gives null for an object no connection has adopted, such as the one the gate is still listening
// with.
TlsConnection *TlsConnection::FromNative(SSL *ssl) {
  return static_cast<TlsConnection *>(SSL_get_ex_data(ssl, ConnectionIndex()));
}

std::unique_ptr<TlsConnection> TlsConnection::Make(const Ref<CKXWTlsContext> &context, bool server) {
  if (!context || context->Native() == nullptr) return nullptr;
  SSL *ssl = nullptr;
  BIO *in = nullptr;
  BIO *out = nullptr;
  if (!MakeNative(context->Native(), &ssl, &in, &out)) return nullptr;
  if (context->IsDatagram()) SetDatagramOptions(ssl);
  if (server)
    SSL_set_accept_state(ssl);
  else
    SSL_set_connect_state(ssl);
  auto conn = Adopt(context, ssl, in, out);
  if (conn) conn->server_ = server;
  return conn;
}

std::unique_ptr<TlsConnection> TlsConnection::Adopt(const Ref<CKXWTlsContext> &context, SSL *ssl,
                                                    BIO *readBuffer, BIO *writeBuffer) {
  std::unique_ptr<TlsConnection> conn(new TlsConnection());
  conn->context_ = context;
  conn->ssl_ = ssl;
  conn->in_ = readBuffer;
  conn->out_ = writeBuffer;
  conn->server_ = SSL_is_server(ssl) != 0;
  // Must happen before the handshake, whose certificate check reports its verdict through this
  // pointer.
  SSL_set_ex_data(ssl, ConnectionIndex(), conn.get());
  return conn;
}

TlsConnection::~TlsConnection() {
  if (ssl_ != nullptr) {
    SSL_set_ex_data(ssl_, ConnectionIndex(), nullptr);
    SSL_free(ssl_);  // the two buffers go with it
  }
  ERR_clear_error();
}

void TlsConnection::Feed(const uint8_t *bytes, size_t count) {
  if (count > 0) BIO_write(in_, bytes, static_cast<int>(count));
}

// Only for the result of the call just made, as SSL_get_error depends on it. A refusal by the
// certificate check surfaces as an ordinary handshake error, so the recorded verdict is what tells
// kRefused from kFailed.
TlsStep TlsConnection::Failure(int result) {
  int reason = SSL_get_error(ssl_, result);
  if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return TlsStep::kWant;
  if (reason == SSL_ERROR_ZERO_RETURN) return TlsStep::kClosed;
  detail_ = ErrorQueueText();
  if (detail_.empty()) detail_ = "reason " + std::to_string(reason) + " in " + SSL_state_string_long(ssl_);
  if (judged_ && verdict_ == PeerVerdict::kRefused) return TlsStep::kRefused;
  return TlsStep::kFailed;
}

TlsStep TlsConnection::AfterHandshake() {
  // Set even when the answer is kConfirm or kRefused; later Handshake calls skip OpenSSL and read
  // the verdict again.
  done_ = true;
  if (!judged_) return TlsStep::kRefused;  // no certificate was ever checked
  switch (verdict_) {
    case PeerVerdict::kAccepted:
      return TlsStep::kReady;
    case PeerVerdict::kUnknown:
      return TlsStep::kConfirm;
    default:
      return TlsStep::kRefused;
  }
}

TlsStep TlsConnection::Handshake() {
  if (done_) return AfterHandshake();
  int r = SSL_do_handshake(ssl_);
  if (r == 1) return AfterHandshake();
  return Failure(r);
}

// Appends to the caller's vector, so data decoded before a close or failure is still delivered
// along with that step.
TlsStep TlsConnection::Read(std::vector<uint8_t> &out) {
  if (!done_) {
    TlsStep s = Handshake();
    if (!done_) return s;
    if (s != TlsStep::kReady) return s;
  }
  uint8_t area[4096];
  for (;;) {
    int n = SSL_read(ssl_, area, sizeof area);
    if (n > 0) {
      out.insert(out.end(), area, area + n);
      continue;
    }
    TlsStep s = Failure(n);
    // Running out of input is the normal end here. With 5000 decrypted bytes in one record, the
    // loop appends 4096, then 904, then gets kWant and returns kReady.
    return s == TlsStep::kWant ? TlsStep::kReady : s;
  }
}

bool TlsConnection::Write(const uint8_t *bytes, size_t count) {
  if (!done_ || verdict_ != PeerVerdict::kAccepted) return false;
  // SSL_write has no defined behaviour for zero bytes.
  if (count == 0) return true;
  int n = SSL_write(ssl_, bytes, static_cast<int>(count));
  if (n <= 0) {
    detail_ = ErrorQueueText();
    return false;
  }
  return true;
}

std::vector<uint8_t> TlsConnection::TakeOutput() {
  std::vector<uint8_t> bytes;
  size_t pending = BIO_ctrl_pending(out_);
  if (pending == 0) return bytes;
  bytes.resize(pending);
  int n = BIO_read(out_, bytes.data(), static_cast<int>(pending));
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

bool TlsConnection::HasOutput() const {
  return BIO_ctrl_pending(out_) > 0;
}

void TlsConnection::Shutdown() {
  // Queues the closing alert in the output buffer, so TakeOutput is still needed afterwards.
  // OpenSSL rejects a shutdown during a handshake, hence the test.
  if (done_) (void)SSL_shutdown(ssl_);
  ERR_clear_error();
}

// Turns true only once a read has processed the peer's closing alert; feeding the bytes is not
// enough.
bool TlsConnection::PeerClosed() const {
  return (SSL_get_shutdown(ssl_) & SSL_RECEIVED_SHUTDOWN) != 0;
}

// Resends the last handshake flight if its DTLS timer has run out, and otherwise does nothing. The
// resent data waits in the output buffer.
void TlsConnection::HandleTimer() {
  if (context_->IsDatagram()) (void)DTLSv1_handle_timeout(ssl_);
}

bool TlsConnection::HandshakeFinished() const {
  return done_;
}

std::string TlsConnection::Protocol() const {
  const char *v = SSL_get_version(ssl_);
  return v ? v : "";
}

std::string TlsConnection::PeerCommonName() const {
  // Borrowed from the connection, so it is not freed here.
  X509 *cert = SSL_get0_peer_certificate(ssl_);
  if (cert == nullptr) return {};
  X509_NAME *subject = X509_get_subject_name(cert);
  char area[256] = {};
  int n = subject ? X509_NAME_get_text_by_NID(subject, NID_commonName, area, sizeof area) : -1;
  return n > 0 ? std::string(area, static_cast<size_t>(n)) : std::string();
}

// ---- DTLS cookie gate ----

DtlsCookieGate::DtlsCookieGate(Ref<CKXWTlsContext> context) : context_(std::move(context)) {}

DtlsCookieGate::~DtlsCookieGate() {
  if (ssl_ != nullptr) SSL_free(ssl_);
}

// Keeps one listening object across offers, and builds another after Offer has handed the last one
// over.
bool DtlsCookieGate::Prepare() {
  if (ssl_ != nullptr) return true;
  if (!context_ || context_->Native() == nullptr) return false;
  if (!MakeNative(context_->Native(), &ssl_, &in_, &out_)) return false;
  SetDatagramOptions(ssl_);
  SSL_set_options(ssl_, SSL_OP_COOKIE_EXCHANGE);
  SSL_set_accept_state(ssl_);
  return true;
}

std::unique_ptr<TlsConnection> DtlsCookieGate::Offer(const SockAddr &source, const uint8_t *bytes,
                                                     size_t count, std::vector<uint8_t> *reply) {
  reply->clear();
  if (count == 0 || !Prepare()) return nullptr;
  // Whatever an earlier offer left behind belongs to nobody.
  (void)BIO_reset(in_);
  (void)BIO_reset(out_);
  BIO_write(in_, bytes, static_cast<int>(count));
  BIO_ADDR *client = BIO_ADDR_new();
  // The cookie callbacks run inside DTLSv1_listen on this thread and read the address from here.
  // It is cleared straight afterwards because the pointer belongs to the caller.
  SetCookieSource(&source);
  int r = client ? DTLSv1_listen(ssl_, client) : -1;
  SetCookieSource(nullptr);
  BIO_ADDR_free(client);
  size_t pending = BIO_ctrl_pending(out_);
  // Collected before the result is tested: a first ClientHello without a cookie gives no
  // connection, yet leaves a reply that must be sent. When the same source repeats its hello with
  // that cookie, the result is positive.
  if (pending > 0) {
    reply->resize(pending);
    int n = BIO_read(out_, reply->data(), static_cast<int>(pending));
    reply->resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  if (r <= 0) {
    ERR_clear_error();
    (void)BIO_reset(in_);
    return nullptr;
  }
  // The source came back with a valid cookie: this object becomes its
  // connection (the listen step keeps the ClientHello for the handshake).
  // The cookie was checked here; the handshake must not check it again
  // without the source at hand.
  SSL_clear_options(ssl_, SSL_OP_COOKIE_EXCHANGE);
  SSL *ssl = ssl_;
  BIO *in = in_;
  BIO *out = out_;
  // The gate lets go before the connection takes ownership, so its destructor cannot free the
  // object a second time.
  ssl_ = nullptr;
  in_ = out_ = nullptr;
  auto conn = TlsConnection::Adopt(context_, ssl, in, out);
  return conn;
}

}  // namespace korinex::kxwsock6
