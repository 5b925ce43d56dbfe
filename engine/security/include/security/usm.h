// The user-based security model of SNMPv3 (RFC 3414): security parameters,
// key localisation, HMAC-MD5-96 and HMAC-SHA-96, DES-CBC and AES-CFB-128
// privacy (RFC 3826), the time window, and the building and checking of whole
// messages; and the model table that picks a security model by number.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "core/session_counters.h"

namespace conduit {

class CSessionBase;
class CSnmpEntity;
class CSnmpContext;
class CSecName2ContextMap;

using Octets = std::vector<uint8_t>;

// Security levels, protocols and the mark of an already-localised key.
enum : uint32_t { kNoAuthNoPriv = 1, kAuthNoPriv = 2, kAuthPriv = 3 };
enum : uint32_t { kAuthNone = 1, kAuthMd5 = 2, kAuthSha = 3 };
enum : uint32_t { kPrivNone = 1, kPrivDes = 2, kPrivAes = 3 };
constexpr uint32_t kKeyLocalised = 0x80000000u;
// The bits of an SNMPv3 message's msgFlags.
constexpr uint8_t kAuthFlag = 1, kPrivFlag = 2, kReportableFlag = 4;
constexpr uint32_t kUsmModel = 3;
constexpr uint32_t kTsmModel = 4;
constexpr uint32_t kMsgMaxSize = 65520;
// The smallest msgMaxSize an SNMPv3 message may carry (RFC 3412).
constexpr int32_t kMinMsgMaxSize = 484;
constexpr uint32_t kSecParamsBufferSize = 1000;
constexpr uint32_t kTimeWindowSeconds = 150;

// Result codes of the security models.
enum UsmCode : int32_t {
  kUsmOk = 0,
  kUsmAlloc = 2,
  kUsmMalformed = 8,
  kUsmLevelMismatch = 10,
  kUsmDecryption = 12,
  kUsmAuthentication = 21,
  kUsmEncryption = 22,
  kUsmUnknownEngineId = 23,
  kUsmUnsupportedLevel = 24,
  kUsmNotInTimeWindow = 25,
  kUsmUnknownUser = 27,
  kUsmUnknownModel = 28,
  kUsmInvalidParam = 106,
  kUsmTooBig = 109,
  kUsmException = 1099,
};

// Report statistics kinds (CountProtocolEvent) that the model counts.
enum : int {
  kReportAsnParseErrs = 2,
  kReportUnknownSecurityModels = 6,
  kReportUnsupportedSecLevels = 7,
  kReportNotInTimeWindows = 8,
  kReportUnknownUserNames = 9,
  kReportUnknownEngineIds = 10,
  kReportWrongDigests = 11,
  kReportDecryptionErrors = 12
};

// RFC 3414 UsmSecurityParameters.
struct CSecParams {
  Octets engineId;
  int32_t boots = 0;
  int32_t time = 0;
  Octets userName;
  Octets authParams;
  Octets privParams;
};

// The security state of an accepted incoming message, kept for its answer.
struct CSecStateReference {
  Octets securityName;
  Octets securityEngineId;
  int32_t level = kNoAuthNoPriv;
  Octets authKey;
  Octets privKey;
  uint32_t authProtocol = kAuthNone;
  uint32_t privProtocol = kPrivNone;
};

// What the traffic monitor may be shown of one message.
struct UsmDiagnostics {
  Octets engineIdOrCipher;
  Octets plaintext;
  int32_t error = 0;
  uint32_t estimatedBoots = 0, estimatedTime = 0;
  uint32_t messageBoots = 0, messageTime = 0;
  Octets localisedAuthKey;
};

// The security data of one user as an outgoing message or a manager's
// answer uses it.
struct UsmUser {
  Octets engineId;
  Octets name;
  uint32_t level = kNoAuthNoPriv;
  uint32_t authProtocol = kAuthNone;  // may carry kKeyLocalised
  uint32_t privProtocol = kPrivNone;  // may carry kKeyLocalised
  Octets authKey;
  Octets privKey;
};

// ---- the building blocks ----

[[nodiscard]] bool EncodeSecParams(const CSecParams &params, Octets *out, int32_t *code);
[[nodiscard]] bool DecodeSecParams(const uint8_t *bytes, size_t length, CSecParams *params, int32_t *code);
// hash(key, engine ID, key) with MD5 (protocol 2, 16-byte key) or SHA-1
// (protocol 3, 20-byte key); 21 otherwise.
[[nodiscard]] bool LocaliseKey(uint32_t authProtocol, const Octets &key, const Octets &engineId, Octets *out,
                               int32_t *code);
// The password-to-key algorithm; 10 for another algorithm or an empty password.
[[nodiscard]] bool PasswordToKey(const uint8_t *password, size_t length, uint32_t algorithm, Octets *key,
                                 int32_t *code);
// The offset of the 12 authentication bytes in a whole message (8 or 21).
[[nodiscard]] bool FindAuthParams(const uint8_t *message, size_t length, size_t *offset, int32_t *code);
// HMAC-96 of the message with its authentication bytes zero, written into them.
[[nodiscard]] bool SignMessage(uint32_t authProtocol, const Octets &key, uint8_t *message, size_t length,
                               int32_t *code);
// Checks the digest; the message is left as it came.
[[nodiscard]] bool VerifyMessage(uint32_t authProtocol, const Octets &key, uint8_t *message, size_t length,
                                 int32_t *code);
// Privacy with a localised key. The salt becomes the privacy parameters.
[[nodiscard]] bool DesEncrypt(const Octets &privKey, uint32_t saltHigh, uint32_t saltLow,
                              const Octets &plaintext, Octets *cipher, Octets *privParams, int32_t *code);
[[nodiscard]] bool DesDecrypt(const Octets &privKey, const Octets &privParams, const uint8_t *cipher,
                              size_t length, Octets *plaintext, int32_t *code);
[[nodiscard]] bool AesEncrypt(const Octets &privKey, uint32_t boots, uint32_t time, uint64_t salt,
                              const Octets &plaintext, Octets *cipher, Octets *privParams, int32_t *code);
[[nodiscard]] bool AesDecrypt(const Octets &privKey, const Octets &privParams, uint32_t boots, uint32_t time,
                              const uint8_t *cipher, size_t length, Octets *plaintext, int32_t *code);
// The structure a deciphered scoped PDU must have (cipher padding of up to
// 8 bytes after the PDU is allowed).
[[nodiscard]] bool CheckScopedPdu(const uint8_t *bytes, size_t length, int32_t *code);
// The outer message: version 3, header, security parameters, then msgData
// as given (a plaintext scoped PDU or an OCTET STRING of the cipher).
[[nodiscard]] bool BuildWholeMessage(int32_t msgId, uint8_t flags, uint32_t securityModel,
                                     const Octets &secParams, const Octets &msgData, uint32_t maxSize,
                                     Octets *out, int32_t *code);

// An incoming message as the v3 model hands it to the security model.
struct UsmIncoming {
  uint8_t *message = nullptr;  // the whole message (its digest bytes are zeroed and restored)
  size_t length = 0;
  const uint8_t *secParams = nullptr;
  size_t secParamsLength = 0;
  uint8_t flags = 0;
  uint32_t level = kNoAuthNoPriv;
  const uint8_t *msgData = nullptr;  // the cipher (authPriv) or the plaintext scoped PDU
  size_t msgDataLength = 0;
  CSnmpEntity *listening = nullptr;  // agent role: the entity's users
  bool localAuthoritative = false;   // the process's users
  // An unsolicited message that asks for no answer (a trap): the process's
  // users, with the sender as the authoritative engine.
  bool notificationReceiver = false;
  const UsmUser *request = nullptr;  // manager role: the user of the request answered
};

struct UsmResult {
  Octets scopedPdu;
  Octets securityEngineId;
  Octets securityName;
  std::shared_ptr<CSecStateReference> state;
  uint32_t authProtocol = kAuthNone, privProtocol = kPrivNone;
  Octets authKey, privKey;
  // The protocols and keys of the user that authenticated the message, as
  // that user holds them (what the received context shows).
  uint32_t userAuthProtocol = kAuthNone, userPrivProtocol = kPrivNone;
  Octets userAuthKey, userPrivKey;
  int32_t messageBoots = 0, messageTime = 0;
  // A statistic to report (0 none), its value and the report's level.
  int reportKind = 0;
  uint32_t reportValue = 0;
  uint32_t reportLevel = kNoAuthNoPriv;
  // Success with a message outside the time window (manager role).
  bool outsideWindow = false;
};

// The user-based model of one session.
class CSnmpSm1 {
 public:
  // Draws salts from the session's counters; with none (a model used on its
  // own) from counters of its own.
  explicit CSnmpSm1(CSessionBase *session, SessionCounters *counters = nullptr);
  virtual ~CSnmpSm1() = default;
  [[nodiscard]] static uint32_t Model() { return kUsmModel; }

  // A request or notification: boots and time from the engine-time map (the
  // local engine's for an SNMPv2-Trap).
  bool GenerateRequest(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu,
                       uint32_t pduType, Octets *out, UsmDiagnostics *diag, int32_t *code);
  // A response or report: boots and time of the local engine when it is
  // authoritative, else of the listening entity; at most maxSize bytes.
  bool GenerateResponse(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu,
                        bool localAuthoritative, CSnmpEntity *entity, uint32_t maxSize, Octets *out,
                        UsmDiagnostics *diag, int32_t *code);
  bool ProcessIncoming(UsmIncoming &in, UsmResult *out, UsmDiagnostics *diag, int32_t *code);

  // The counters the salts come from.
  [[nodiscard]] SessionCounters &Counters() { return *counters_; }
  // The next salts (for DES the low half; the high half is the counters' prefix).
  [[nodiscard]] uint32_t NextDesSalt() { return counters_->NextDesSalt(); }
  [[nodiscard]] uint64_t NextAesSalt() { return counters_->NextAesSalt(); }

 private:
  bool Build(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu, uint32_t boots,
             uint32_t time, uint32_t maxSize, Octets *out, UsmDiagnostics *diag, int32_t *code);
  bool Encipher(const UsmUser &user, const Octets &privKey, uint32_t boots, uint32_t time,
                const Octets &plaintext, Octets *cipher, Octets *privParams, int32_t *code);
  int Report(const UsmIncoming &in, int kind, UsmResult *out, uint32_t level);
  bool Decipher(uint32_t privProtocol, const Octets &privKey, const CSecParams &p, const UsmIncoming &in,
                Octets *plain, int32_t *code);
  bool Authenticate(UsmIncoming &in, const CSecParams &p, std::shared_ptr<CSecStateReference> state,
                    UsmResult *out, UsmDiagnostics *diag, int32_t *code);
  [[nodiscard]] static uint32_t ReferenceBoots(const UsmIncoming &in);
  [[nodiscard]] static uint32_t ReferenceTime(const UsmIncoming &in);
  [[nodiscard]] uint32_t MaxSize() const;

  CSessionBase *session_;
  std::unique_ptr<SessionCounters> ownCounters_;
  SessionCounters *counters_;
  std::list<Ref<CSnmpContext>> candidates_;
  // The message's level is below its user's and was let through only for
  // time synchronisation (boots 0): it may earn a report, never an answer.
  bool synchronisationOnly_ = false;
};

// The transport model's answer to the three operations: no security
// parameters of its own.
class CSnmpTSm {
 public:
  explicit CSnmpTSm(CSessionBase *session) : session_(session) {}
  virtual ~CSnmpTSm() = default;
  [[nodiscard]] static uint32_t Model() { return kTsmModel; }
  CSessionBase *Session() const { return session_; }

 private:
  CSessionBase *session_;
};

// The process's own users (the local engine is authoritative for them).
[[nodiscard]] CSecName2ContextMap &ProcessSecurityNameMap();

}  // namespace conduit
