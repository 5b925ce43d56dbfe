// The SNMPv3 message-processing model (RFC 3412): scoped PDUs to whole
// messages through the security model and back, the state kept per message
// exchange, the matching of answers to requests and the reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/community_message.h"
#include "security/usm.h"

namespace conduit {

class CSnmpSession;
class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
struct MonitorRecord;

// What one SNMPv3 exchange needs to process its answer.
struct CStateReference {
  int32_t model = 3;
  int32_t msgId = 0;
  int32_t requestId = 0;
  uint8_t msgFlags = 0;
  uint32_t msgMaxSize = 0;
  Octets contextEngineId, contextName;
  Octets securityEngineId, securityName;
  uint32_t level = kNoAuthNoPriv;
  uint32_t securityModel = kUsmModel;
  uint32_t authProtocol = kAuthNone, privProtocol = kPrivNone;
  Octets authKey, privKey;
  int32_t sendHandle = 0;
  std::shared_ptr<CSecStateReference> secState;
  std::vector<uint32_t> transportDomain;
  std::string senderAddress;
  bool answering = false;
};

// A received SNMPv3 message once its security is checked.
struct V3Received {
  CommunityMessage message;  // PDU type, request identifier, fields and bindings
  std::shared_ptr<CStateReference> state;
  int32_t sendHandle = 0;
  int32_t cachedRequestId = 0;  // the request this answers, when one was found
  bool matched = false;
  bool inform = false;
  uint32_t securityModel = kUsmModel;
  uint32_t level = kNoAuthNoPriv;
  UsmResult security;
  Octets contextEngineId, contextName;
  Octets report;  // a report to send back, when one was built
};

// The scoped PDU of a PDU record (version 1 layout of the PDU itself).
[[nodiscard]] bool EncodeScopedPdu(const CommunityMessage &pdu, const Octets &contextEngineId,
                                   const Octets &contextName, uint32_t maxSize, Octets *out, int32_t *code);
// Reads a scoped PDU (a leading SEQUENCE header is optional; up to 8 bytes
// of cipher padding may follow the PDU).
[[nodiscard]] bool DecodeScopedPdu(const uint8_t *bytes, size_t length, Octets *contextEngineId,
                                   Octets *contextName, CommunityMessage *pdu, int32_t *code);

// The header fields of a whole SNMPv3 message and where its parts lie.
struct V3Header {
  int32_t msgId = 0;
  int32_t msgMaxSize = 0;
  uint8_t flags = 0;
  int32_t securityModel = 0;
  const uint8_t *secParams = nullptr;
  size_t secParamsLength = 0;
  const uint8_t *data = nullptr;  // the cipher, or the scoped PDU's whole element
  size_t dataLength = 0;
  // msgData as the message carries it: the cipher's OCTET STRING, header
  // included, or the plain scoped PDU's element.
  const uint8_t *element = nullptr;
  size_t elementLength = 0;
};
[[nodiscard]] bool ParseV3Header(const uint8_t *bytes, size_t length, V3Header *header, int32_t *code);

// Writes what the user-based security model found for one message into the
// traffic monitor's record of it.
void NoteSecurityView(const UsmDiagnostics &diagnostics, MonitorRecord *record);
// The same for an outgoing message, with the privacy key it was enciphered with.
void NoteSecurityView(const UsmDiagnostics &diagnostics, const UsmUser &user, MonitorRecord *record);
// Writes the parts of a whole SNMPv3 message into the record: its message
// identifier and its encrypted scoped PDU, or its plain scoped PDU and where
// it lies. Parts the record holds already stay; other messages add nothing.
void NoteMessageParts(const uint8_t *bytes, size_t length, MonitorRecord *record);
void NoteMessageParts(const V3Header &header, const uint8_t *bytes, MonitorRecord *record);

class CSnmpMpmV3 {
 public:
  // Salts come from the session's counters (with none, from counters of its own).
  explicit CSnmpMpmV3(CSnmpSession *session, SessionCounters *counters = nullptr);
  virtual ~CSnmpMpmV3() = default;

  // A request or notification: the context's user and context data, the
  // message identifier stamped by the dispatcher. A tracked request gets its
  // state reference. A monitored message's record is filled when one is given.
  bool PrepareOutgoingMessage(CSnmpPdu *pdu, CSnmpContext *context, CSnmpEntity *destination, int32_t msgId,
                              int32_t sendHandle, std::shared_ptr<CStateReference> *state, Octets *out,
                              int32_t *code, MonitorRecord *monitor = nullptr);
  // A response or report to a received request, from its state reference:
  // at most the requester's msgMaxSize and answerLimit bytes (what the
  // transport back carries), else tooBig (109).
  bool PrepareResponseMessage(CSnmpEntity *listening, const CStateReference *state, CSnmpPdu *pdu,
                              uint32_t answerLimit, Octets *out, int32_t *code,
                              MonitorRecord *monitor = nullptr);
  // A received message: header, security, scoped PDU, role checks. On a
  // security failure that asks for it, received->report holds a report.
  // securityName is what a secure transport learned of the sender (none
  // over other transports).
  bool PrepareDataElements(CSnmpEntity *listening, CSnmpEntity *source, const uint8_t *bytes, size_t length,
                           bool answering, const std::string *securityName, V3Received *received,
                           int32_t *code, MonitorRecord *monitor = nullptr);

  CSnmpSm1 &Usm() { return usm_; }

 private:
  bool BuildReport(CSnmpEntity *listening, const V3Header &header, const V3Received &received,
                   int32_t failure, Octets *out);
  CSnmpSession *session_;
  CSnmpSm1 usm_;
};

}  // namespace conduit
