// One TLS or DTLS connection over two memory buffers: the engine reads and
// writes the socket itself and passes bytes in and out of OpenSSL here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transport/tls_context.h"

using BIO = struct bio_st;

namespace korinex::kxwsock6 {

// The result of driving a connection one step.
enum class TlsStep {
  kWant,     // waits for more bytes from the peer
  kReady,    // the handshake finished and the peer was accepted
  kConfirm,  // the handshake finished; the peer waits for confirmation
  kClosed,   // the peer sent its close notification, or the connection ended
  kRefused,  // the peer's certificate was refused
  kFailed,   // a protocol error (garbage, an old protocol version, ...)
};

class TlsConnection {
 public:
  ~TlsConnection();
  TlsConnection(const TlsConnection &) = delete;
  TlsConnection &operator=(const TlsConnection &) = delete;

  // A connection object of the context, in client or server mode; none when
  // it cannot be made.
  [[nodiscard]] static std::unique_ptr<TlsConnection> Make(const Ref<CKXWTlsContext> &context, bool server);

  // Bytes that came from the network.
  void Feed(const uint8_t *bytes, size_t count);
  // Runs the handshake as far as the bytes fed allow.
  [[nodiscard]] TlsStep Handshake();
  // Decrypts what was fed; the plaintext is appended to out.
  [[nodiscard]] TlsStep Read(std::vector<uint8_t> &out);
  // Encrypts plaintext; false when the connection cannot take it.
  [[nodiscard]] bool Write(const uint8_t *bytes, size_t count);
  // Takes the records that OpenSSL wants sent (empty when none).
  [[nodiscard]] std::vector<uint8_t> TakeOutput();
  [[nodiscard]] bool HasOutput() const;
  // Starts a graceful close (sends the close notification).
  void Shutdown();
  [[nodiscard]] bool PeerClosed() const;
  // DTLS: lets OpenSSL retransmit a lost flight when its timer ran out.
  void HandleTimer();

  [[nodiscard]] bool HandshakeFinished() const;
  [[nodiscard]] bool IsServer() const { return server_; }
  [[nodiscard]] const PeerCertInfo &PeerInfo() const { return info_; }
  [[nodiscard]] PeerVerdict Verdict() const { return verdict_; }
  [[nodiscard]] bool PeerJudged() const { return judged_; }
  // The negotiated protocol ("TLSv1.3", "DTLSv1.2", ...).
  [[nodiscard]] std::string Protocol() const;
  // The subject common name of the peer's certificate (the security name of
  // the transport security model); empty without one.
  [[nodiscard]] std::string PeerCommonName() const;
  // OpenSSL's last error text, for diagnostics.
  [[nodiscard]] const std::string &LastDetail() const { return detail_; }

  // Adopts an object that a DTLS cookie gate prepared (see DtlsCookieGate).
  [[nodiscard]] static std::unique_ptr<TlsConnection> Adopt(const Ref<CKXWTlsContext> &context, SSL *ssl,
                                                            BIO *readBuffer, BIO *writeBuffer);

 private:
  TlsConnection() = default;
  [[nodiscard]] TlsStep Failure(int result);
  [[nodiscard]] TlsStep AfterHandshake();

  Ref<CKXWTlsContext> context_;
  SSL *ssl_ = nullptr;
  BIO *in_ = nullptr;   // bytes from the network, owned by ssl_
  BIO *out_ = nullptr;  // records for the network, owned by ssl_
  bool server_ = false;
  bool done_ = false;
  bool judged_ = false;
  PeerVerdict verdict_ = PeerVerdict::kRefused;
  PeerCertInfo info_;
  std::string detail_;

 public:
  // Called from the certificate check of the context.
  void NoteJudgement(const PeerCertInfo &info, PeerVerdict verdict) {
    info_ = info;
    verdict_ = verdict;
    judged_ = true;
  }
  [[nodiscard]] static TlsConnection *FromNative(SSL *ssl);
};

// The DTLS server's door: answers a new source's first ClientHello with a
// cookie and keeps no state for it until it comes back with the cookie.
class DtlsCookieGate {
 public:
  explicit DtlsCookieGate(Ref<CKXWTlsContext> context);
  ~DtlsCookieGate();
  DtlsCookieGate(const DtlsCookieGate &) = delete;
  DtlsCookieGate &operator=(const DtlsCookieGate &) = delete;

  // One datagram from an unknown source. Answers a connection (the source
  // proved its address) or none; *reply then holds what to send back (a
  // HelloVerifyRequest, or nothing for garbage).
  [[nodiscard]] std::unique_ptr<TlsConnection> Offer(const SockAddr &source, const uint8_t *bytes,
                                                     size_t count, std::vector<uint8_t> *reply);

 private:
  [[nodiscard]] bool Prepare();
  Ref<CKXWTlsContext> context_;
  SSL *ssl_ = nullptr;
  BIO *in_ = nullptr;
  BIO *out_ = nullptr;
};

}  // namespace korinex::kxwsock6
